#pragma once
// Files and folders this program may not read, or may not write, for as long as the object lives.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives the test thread has only the rights that permission bits give: run as the administrator,
// it gives up the right to read and write any file, which the administrator otherwise keeps.
class OrdinaryFileRights {
public:
    OrdinaryFileRights() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~OrdinaryFileRights() {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    OrdinaryFileRights(const OrdinaryFileRights&) = delete;
    OrdinaryFileRights& operator=(const OrdinaryFileRights&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool lowered_ = false;
};

// A path given other permission bits, and the rights they leave, for as long as the object lives.
class RestrictedPath {
public:
    RestrictedPath(const QString& path, mode_t mode, mode_t restored) : path_(path), restored_(restored) {
        ::chmod(QFile::encodeName(path_).constData(), mode);
        rights_ = std::make_unique<OrdinaryFileRights>();
    }
    ~RestrictedPath() {
        rights_.reset();
        ::chmod(QFile::encodeName(path_).constData(), restored_);
    }
    RestrictedPath(const RestrictedPath&) = delete;
    RestrictedPath& operator=(const RestrictedPath&) = delete;

private:
    QString path_;
    mode_t restored_;
    std::unique_ptr<OrdinaryFileRights> rights_;
};

// A file the program may write but not read.
class UnreadableFile : public RestrictedPath {
public:
    explicit UnreadableFile(const QString& path) : RestrictedPath(path, 0200, 0600) {}
};

// A file or a folder the program may read but not write (nor, for a folder, create or remove files in).
class ReadOnlyPath : public RestrictedPath {
public:
    explicit ReadOnlyPath(const QString& path) : ReadOnlyPath(path, QFileInfo(path).isDir()) {}

private:
    ReadOnlyPath(const QString& path, bool folder)
        : RestrictedPath(path, folder ? 0555 : 0444, folder ? 0755 : 0644) {}
};
