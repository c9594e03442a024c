#include "shell/windows/SkinSettingsFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileNotices.h"
#include "platform/ReadFileChecked.h"
#include "profiles/DataFolders.h"

#include <QSettings>

#include <cerrno>

namespace {

// QSettings says only that the write failed; a trial write beside the file
// tells why (read-only folder, disk full, ...).
int WriteErrorIn(const std::filesystem::path& file)
{
    const std::filesystem::path trial = file.parent_path() / ("." + file.filename().string() + ".trial");
    const int error = ReplaceFileContents(trial, "[SKINIMAGE]\n");
    std::error_code ec;
    std::filesystem::remove(trial, ec);
    return error != 0 ? error : EIO;
}

// Far above the two keys the file holds.
constexpr size_t kMaxFileBytes = 64 * 1024;

// QSettings reads the whole file, and would wait for ever on a pipe there:
// it is given only a regular file of a sensible size (or none).
FileReadResult LookAt(const std::filesystem::path& file) { return ReadFileChecked(file, kMaxFileBytes); }

} // namespace

SkinSettingsFile::SkinSettingsFile(std::filesystem::path appDataRoot)
{
    m_path = CDataFolders(std::move(appDataRoot)).GetAppDataRoot() / "main.ini";
}

bool SkinSettingsFile::Write(int flags, const QString& image) const
{
    if (const FileReadResult there = LookAt(m_path); !there.Ok() && !there.Missing()) {
        FileNotices::Instance().SaveOutcome(m_path, FileNotice::kDamagedFile);
        return false;
    }
    QSettings ini(QString::fromStdString(m_path.string()), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SKINIMAGE"));
    ini.setValue(QStringLiteral("FLAGS"), QString::number(flags));
    ini.setValue(QStringLiteral("IMAGE"), image);
    ini.endGroup();
    ini.sync();
    int error = 0;
    if (ini.status() == QSettings::FormatError)
        error = FileNotice::kDamagedFile;
    else if (ini.status() != QSettings::NoError)
        error = WriteErrorIn(m_path);
    FileNotices::Instance().SaveOutcome(m_path, error);
    return error == 0;
}

std::optional<SkinSettingsFile::Choice> SkinSettingsFile::Read() const
{
    const QString path = QString::fromStdString(m_path.string());
    if (!LookAt(m_path).Ok())
        return std::nullopt;
    const QSettings ini(path, QSettings::IniFormat);
    Choice choice;
    choice.flags = ini.value(QStringLiteral("SKINIMAGE/FLAGS")).toString().toInt();
    choice.image = ini.value(QStringLiteral("SKINIMAGE/IMAGE")).toString();
    if (choice.image.isEmpty())
        return std::nullopt;
    return choice;
}
