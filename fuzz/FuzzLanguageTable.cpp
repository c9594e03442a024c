// A language text file of the skin and the language list ("Language.config")
// that names it. Input: the text file, a NUL byte, the list.
#include "FuzzSupport.h"

#include "shell/windows/LanguageConfig.h"
#include "ui/LanguageTextTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {

QString SkinFolder()
{
    static const QString folder = [] {
        const QString path = QString::fromStdString((fuzz::ScratchFolder::Path() / "skin").string());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzz::Parts(data, size, 2);
    const QByteArray texts(parts[0].data(), static_cast<qsizetype>(parts[0].size()));
    const QByteArray list(parts[1].data(), static_cast<qsizetype>(parts[1].size()));

    LanguageTextTable table;
    const bool loaded = table.LoadFromBytes(texts);
    fuzz::Require(loaded || table.Size() == 0);
    for (const QString& key : table.Keys())
        fuzz::Require(table.Contains(key));

    fuzz::WriteFile((SkinFolder() + QStringLiteral("/lan_test.xml")).toStdString(), parts[0]);
    const std::vector<LanguageEntry> entries = LanguageConfig::Parse(list);
    for (const LanguageEntry& entry : entries) {
        (void)table.Text(entry.text);
        (void)LanguageConfig::IndexOfId(entries, entry.id.value_or(0));
        // The list names the file; one leading out of the skin is refused, and
        // the skin holds only the file above.
        LanguageTextTable named;
        if (named.LoadFromSkin(SkinFolder(), entry.file))
            fuzz::Require(named.Size() == table.Size());
    }
    return 0;
}
