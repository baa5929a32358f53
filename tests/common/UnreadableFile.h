#pragma once
// A file this program may write but not read, for as long as the object lives. Run as the administrator,
// the test thread also gives up the right to read any file, which the administrator otherwise keeps.
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class UnreadableFile {
public:
    explicit UnreadableFile(const QString& path) : path_(path) {
        ::chmod(QFile::encodeName(path_).constData(), 0200);
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~UnreadableFile() {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
        ::chmod(QFile::encodeName(path_).constData(), 0600);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

private:
    QString path_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool lowered_ = false;
};
