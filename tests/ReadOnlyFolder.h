#pragma once

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

// Makes a folder read-only for the calling thread while it lives: its write
// permissions go, and where the tests run as root, the thread's override of
// file permissions (CAP_DAC_OVERRIDE) is lowered too, as a plain user has none.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::error_code ec;
        m_permissions = std::filesystem::status(m_folder, ec).permissions();
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                                                   | std::filesystem::perms::group_read
                                                   | std::filesystem::perms::group_exec,
                                     ec);
        EXPECT_FALSE(ec) << ec.message();
        if (::geteuid() == 0)
            m_lowered = SetOverride(false);
    }
    ~ReadOnlyFolder()
    {
        if (m_lowered)
            SetOverride(true);
        std::error_code ec;
        std::filesystem::permissions(m_folder, m_permissions, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Capabilities are per thread: only the calling thread loses (or gets
    // back) the override. For another thread that writes (a device worker),
    // call it there too while the folder is read-only.
    static bool SetOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const unsigned bit = 1u << CAP_DAC_OVERRIDE;
        if (on)
            data[0].effective |= bit & data[0].permitted;
        else
            data[0].effective &= ~bit;
        const bool done = ::syscall(SYS_capset, &header, data) == 0;
        EXPECT_TRUE(done) << "the permission override could not be changed";
        return done;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::perms m_permissions = std::filesystem::perms::owner_all;
    bool m_lowered = false;
};
