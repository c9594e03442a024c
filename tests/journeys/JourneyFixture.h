#pragma once

// Journeys: the desktop program as a user meets it, across restarts.
//
// Each test gets a desktop of its own (Xvfb, a session bus and, through it, the
// accessibility bus) and folders of its own (data, configuration, runtime, the
// emulator's state file). It starts `gaming-device` on emulated products, finds
// controls over AT-SPI by role and accessible name as a screen reader does
// (atspi_probe.py), acts on them with real X events (xdotool), quits through
// the window's menu and starts the program again on the same folders and state
// file. What is left is read back three ways: the emulator's memory through
// `gaming-device-cli` on the same state file, the profile files, and what the
// screen shows over AT-SPI.

#include "PrivateDesktop.h"
#include "TempFolder.h"

#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

// One object of the accessible tree as the probe reports it.
struct Accessible {
    bool found = false;
    QString name;
    QString role;
    QString description;
    QString text;
    QStringList states;
    QRect rect;
    std::optional<double> value;

    bool Has(const char* state) const { return states.contains(QLatin1String(state)); }
    bool Checked() const { return Has("checked") || Has("pressed"); }
    bool Enabled() const { return Has("enabled") && Has("sensitive"); }
};

class AtSpiProbe;

class JourneyFixture : public ::testing::Test {
protected:
    JourneyFixture();
    ~JourneyFixture() override;

    void SetUp() override;
    void TearDown() override;

    // The emulated products of every start ("mouse", "mouse-receiver,keyboard", ...).
    void Products(const QString& kinds) { m_products = kinds; }

    // Starts the desktop program on the journey's folders and state file and
    // waits for its main window on the accessibility bus.
    void Start(const QStringList& extra = {});
    // Quits through the title bar's menu ("Exit") and waits for the program to end.
    void Quit();
    // Asks to quit; the program may ask back. The caller answers.
    void AskToQuit();
    // Waits for the program to end on its own; its exit code must be 0.
    void WaitForExit();
    bool Running() const;

    // Looking: the first showing object of the role and accessible name
    // ("Save*": a name that starts with "Save"), in the tree's reading order.
    Accessible Find(const QString& role, const QString& name, int nth = 0);
    // Waits until such an object shows and `ready` holds for it.
    Accessible WaitFor(const QString& role, const QString& name,
                       const std::function<bool(const Accessible&)>& ready = {}, int nth = 0);
    // Waits until no such object shows.
    void WaitGone(const QString& role, const QString& name);
    // The first showing object of the role that a label of that text names
    // (the label's buddy), as a screen reader announces a field.
    Accessible FindLabelled(const QString& role, const QString& label);
    // Every showing object of the role (any name).
    std::vector<Accessible> List(const QString& role);

    // Acting with real X events: a click at the object's centre once it shows
    // and is enabled; keys in xdotool's names ("Tab", "ctrl+s", "Return"); text typed.
    void Click(const QString& role, const QString& name, int nth = 0);
    void ClickAt(const QPoint& point);
    // Opens the combo box of that accessible name (the item it shows) and clicks the item.
    void Choose(const QString& combo, const QString& item);
    // The same for the combo box a label names.
    void ChooseLabelled(const QString& label, const QString& item);
    void ClickLabelled(const QString& role, const QString& label);
    void Drag(const QPoint& from, const QPoint& to);
    void Key(const QString& keys);
    void Type(const QString& text);

    // Reading back.
    // The command line on the same emulator state file (the program must not run).
    QString Cli(const QStringList& args);
    // A device command's data as the emulated product answers it ("data <hex>" of `raw`).
    QByteArray DeviceRead(const QString& target, const QStringList& command);
    // A key's function in the product's key table: type << 16 | parameter 1 << 8 | parameter 2.
    uint32_t DeviceKey(const QString& target, int key);
    // The selected profile of a kind ("mouse", "keyboard", "mousepad", "headset") as stored on disk.
    QJsonObject SelectedProfile(const QString& kind);
    // The profile list's selected index and names, as stored on disk.
    std::vector<QString> ProfileNames(const QString& kind, int* selected = nullptr);
    std::filesystem::path DataFolder() const;
    std::filesystem::path StateFile() const { return m_root / "sim-state.json"; }
    // What the program printed in its last run (stdout and stderr).
    QString Output() const;

    // Polls until `condition` holds or the limit passes (the journeys wait on a
    // program and a desktop they do not own; this is a bound, not a measure).
    bool WaitUntil(const std::function<bool()>& condition, int limitMs = 15000);

private:
    struct Query {
        QString role;
        QString name;
        QString label;
        int nth = 0;
    };
    static QString Describe(const Query& query);
    Accessible Ask(const Query& query);
    Accessible WaitFor(const Query& query, const std::function<bool(const Accessible&)>& ready);
    void Click(const Query& query);
    void Choose(const Query& combo, const QString& item);
    void Xdotool(const QStringList& args);

    TempFolder m_root{"gd-journey"};
    std::unique_ptr<PrivateDesktop> m_desktop;
    std::unique_ptr<AtSpiProbe> m_probe;
    std::unique_ptr<QProcess> m_program;
    QString m_products = QStringLiteral("mouse");
    int m_runs = 0;
};
