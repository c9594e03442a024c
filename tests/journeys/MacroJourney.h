#pragma once

// The macro page's journeys: its steps and what they leave in the files and
// in the mouse's memory.

#include "KeyboardJourney.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

namespace MacroJourneySteps {

inline const QString kButton = QStringLiteral("push button");
inline const QString kTab = QStringLiteral("radio button");

inline QJsonObject ReadObject(const std::filesystem::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// The mouse's macros as stored: per macro its name and its events as
// "Type Button Action Delay".
struct StoredMacro {
    QString name;
    QStringList events;
};

class MacroJourney : public KeyboardJourney {
public:
    // The steps are public: the journeys' table calls them.
    using JourneyFixture::DataFolder;
    using JourneyFixture::ChooseLabelled;
    using JourneyFixture::ClickLabelled;
    using JourneyFixture::Find;
    using JourneyFixture::FindLabelled;
    using JourneyFixture::Key;
    using JourneyFixture::List;
    using JourneyFixture::Type;
    using JourneyFixture::WaitGone;
    using JourneyFixture::WaitUntil;
    void Press(const QString& role, const QString& name) { JourneyFixture::Click(role, name); }
    Accessible Shown(const QString& role, const QString& name,
                     const std::function<bool(const Accessible&)>& ready = {})
    {
        return JourneyFixture::WaitFor(role, name, ready);
    }

    std::filesystem::path Root() const { return StateFile().parent_path(); }
    std::filesystem::path MouseFolder() const { return DataFolder() / "mouse"; }

    std::vector<StoredMacro> StoredMacros() const
    {
        std::vector<StoredMacro> macros;
        const QJsonArray list = ReadObject(MouseFolder() / "macro.config").value(QStringLiteral("MacroInfo")).toArray();
        for (const QJsonValue& item : list) {
            StoredMacro macro{item.toObject().value(QStringLiteral("MacroName")).toString(), {}};
            const std::string guid = item.toObject().value(QStringLiteral("Guid")).toString().toStdString();
            const QJsonArray events = ReadObject(MouseFolder() / (guid + ".mac")).value(QStringLiteral("Events")).toArray();
            for (const QJsonValue& value : events) {
                const QJsonObject e = value.toObject();
                macro.events << QStringLiteral("%1 %2 %3 %4")
                                    .arg(e.value(QStringLiteral("Type")).toInt())
                                    .arg(e.value(QStringLiteral("Button")).toInt())
                                    .arg(e.value(QStringLiteral("Action")).toString(),
                                         e.value(QStringLiteral("Delay")).toString());
            }
            macros.push_back(macro);
        }
        return macros;
    }

    // The emulated mouse's macro memory, as its state file keeps it.
    QByteArray MacroMemory() const
    {
        const QJsonObject memories = ReadObject(StateFile()).value(QStringLiteral("memories")).toObject();
        return QByteArray::fromHex(
            memories.value(QStringLiteral("mouse")).toObject().value(QStringLiteral("macros")).toString().toLatin1());
    }

    // The macro keys of the mouse's key table (type 0x70 or 0x71), as the mouse holds them.
    std::vector<uint32_t> DeviceMacroKeys()
    {
        std::vector<uint32_t> keys;
        const QByteArray table = DeviceRead(QStringLiteral("mouse"), {QStringLiteral("CMD_READ_KEYMAP")});
        for (int at = 0; at + 3 <= table.size(); at += 3) {
            const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(table[at + i])); };
            if (byte(0) == 0x70 || byte(0) == 0x71)
                keys.push_back(byte(0) << 16 | byte(1) << 8 | byte(2));
        }
        return keys;
    }
    // The same in the profile file (the keys' "Assignment").
    std::vector<uint32_t> ProfileMacroKeys()
    {
        std::vector<uint32_t> keys;
        const QJsonArray list = SelectedProfile(QStringLiteral("mouse"))
                                    .value(QStringLiteral("Device"))
                                    .toArray()
                                    .at(0)
                                    .toObject()
                                    .value(QStringLiteral("KeyList"))
                                    .toArray();
        for (const QJsonValue& key : list) {
            const auto assignment = static_cast<uint32_t>(key.toObject().value(QStringLiteral("Assignment")).toInt());
            if ((assignment >> 16) == 0x70 || (assignment >> 16) == 0x71)
                keys.push_back(assignment);
        }
        return keys;
    }

    // What the macro page shows: the names of the list, and the action rows as "Event Action Delay".
    QStringList ShownMacros()
    {
        QStringList names;
        for (const Accessible& item : List(QStringLiteral("list item")))
            names << item.name;
        return names;
    }
    QStringList ShownRows()
    {
        QStringList rows;
        const std::vector<Accessible> cells = List(QStringLiteral("table cell"));
        for (size_t c = 0; c + 2 < cells.size(); c += 3)
            rows << cells[c].name + u' ' + cells[c + 1].name + u' ' + cells[c + 2].name;
        return rows;
    }

    void OpenMacros() { ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Macros"))); }
    // The macro page with the macro of that name chosen in its list.
    void OpenMacro(const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(OpenMacros());
        ASSERT_NO_FATAL_FAILURE(Click(QStringLiteral("list item"), name));
    }
    void AddMacro()
    {
        const qsizetype before = ShownMacros().size();
        ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("New macro")));
        ASSERT_TRUE(WaitUntil([&] { return ShownMacros().size() == before + 1; }));
    }
    // Keys typed (xdotool's names) while the selected macro records.
    void Record(const QString& keys)
    {
        ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Record")));
        WaitFor(kButton, QStringLiteral("Stop"));
        ASSERT_NO_FATAL_FAILURE(Key(keys));
        ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Stop")));
        WaitFor(kButton, QStringLiteral("Record"));
    }
    // The mouse's Back button plays the macro of that name in that mode, and is written.
    void BackPlays(const QString& macro, const QString& mode)
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Keys")));
        ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Back")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(QStringLiteral("Back"), QStringLiteral("Macro")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(QStringLiteral("Macro"), macro));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(QStringLiteral("Playback"), mode));
        WriteToDevice();
    }
    void WriteToDevice()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Write to device")));
        WaitFor(kButton, QStringLiteral("Write to device"), [](const Accessible& write) { return !write.Enabled(); });
    }
    // A message box shows a text that starts so; it is answered with that button.
    void Answer(const QString& textStart, const QString& button)
    {
        WaitFor(QStringLiteral("label"), textStart + u'*');
        ASSERT_NO_FATAL_FAILURE(Click(kButton, button));
        WaitGone(QStringLiteral("label"), textStart + u'*');
    }
    // A file chosen in the program's open or save dialog, by its path typed.
    void ChooseFile(const std::filesystem::path& file)
    {
        WaitFor(QStringLiteral("text"), QStringLiteral("File name:"));
        ASSERT_NO_FATAL_FAILURE(Type(QString::fromStdString(file.string())));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    }
    // The emulator of the running program lets go of the product, as a cable pulled out.
    void Unplug(const QString& kind)
    {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/gaming-device-cli"),
                  {QStringLiteral("sim"), QStringLiteral("unplug"), kind, QStringLiteral("--wait"),
                   QStringLiteral("5000"), QStringLiteral("--sim-control"), SimControl()});
        ASSERT_TRUE(cli.waitForFinished(30000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAll().toStdString();
    }
    QString SimControl() const { return QString::fromStdString((Root() / "sim.sock").string()); }

    // Clicks that the fixture has no step for: the right button, and a double click.
    void RightClick(const Accessible& object) { Mouse(object, {QStringLiteral("click"), QStringLiteral("3")}); }
    void DoubleClick(const Accessible& object)
    {
        Mouse(object, {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    }
    // The field of how many times a key plays its macro, once it shows.
    Accessible Count()
    {
        Accessible field;
        EXPECT_TRUE(WaitUntil([&] { return (field = FindLabelled(QStringLiteral("text"), QStringLiteral("Times"))).found; }));
        return field;
    }
    // The delay cell of action row `row`, as it shows.
    Accessible DelayCell(int row)
    {
        const std::vector<Accessible> cells = List(QStringLiteral("table cell"));
        const size_t at = static_cast<size_t>(row) * 3 + 2;
        EXPECT_LT(at, cells.size()) << "no action row " << row;
        return at < cells.size() ? cells[at] : Accessible();
    }
    // A new delay typed into a row's field (the field closes with Return, or stays open).
    void TypeDelay(int row, const QString& delay, bool enter)
    {
        ASSERT_NO_FATAL_FAILURE(DoubleClick(DelayCell(row)));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+a")));
        ASSERT_NO_FATAL_FAILURE(Type(delay));
        if (enter) {
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
        }
    }

private:
    void Mouse(const Accessible& object, const QStringList& click)
    {
        ASSERT_TRUE(object.found);
        const QPoint at = object.rect.center();
        QProcess tool;
        tool.start(QStringLiteral("xdotool"),
                   QStringList{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())} + click);
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0);
        QThread::msleep(150);
    }
};

} // namespace MacroJourneySteps
