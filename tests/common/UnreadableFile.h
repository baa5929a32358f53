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

// A file the program may write but not read.
class UnreadableFile {
public:
    explicit UnreadableFile(const QString& path) : path_(path) {
        ::chmod(QFile::encodeName(path_).constData(), 0200);
        rights_ = std::make_unique<OrdinaryFileRights>();
    }
    ~UnreadableFile() {
        rights_.reset();
        ::chmod(QFile::encodeName(path_).constData(), 0600);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

private:
    QString path_;
    std::unique_ptr<OrdinaryFileRights> rights_;
};

// A file or a folder the program may read but not write (nor, for a folder, create or remove files in).
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path) : path_(path), folder_(QFileInfo(path).isDir()) {
        ::chmod(QFile::encodeName(path_).constData(), folder_ ? 0555 : 0444);
        rights_ = std::make_unique<OrdinaryFileRights>();
    }
    ~ReadOnlyPath() {
        rights_.reset();
        ::chmod(QFile::encodeName(path_).constData(), folder_ ? 0755 : 0644);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

private:
    QString path_;
    bool folder_;
    std::unique_ptr<OrdinaryFileRights> rights_;
};
