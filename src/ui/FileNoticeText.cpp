/*
 * Maps errno values, and the program's own damaged-file code, to language keys that are looked up
 * in the active skin's texts. Any other value falls back to Qt's system error text.
 */
#include "ui/FileNoticeText.h"

#include "platform/FileNotices.h"
#include "ui/SkinContext.h"

#include <cerrno>

namespace FileNoticeText {

QString Reason(int error)
{
    const char* key = nullptr;
    switch (error) {
    case FileNotice::kDamagedFile: key = "file_reason_damaged_text"; break;
    case EROFS: key = "file_reason_read_only_text"; break;
    case EACCES:
    // Several errno values share one key: EACCES and EPERM both read as missing permission.
    case EPERM: key = "file_reason_no_permission_text"; break;
    case ENOSPC:
    case EDQUOT: key = "file_reason_disk_full_text"; break;
    case EFBIG: key = "file_reason_too_large_text"; break;
    case ENOENT:
    case ENOTDIR: key = "file_reason_no_folder_text"; break;
    default: return qt_error_string(error);
    }
    return SkinContext::Instance().Text(QString::fromLatin1(key));
}

QString PathText(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

} // namespace FileNoticeText
