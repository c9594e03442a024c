#pragma once

#include "EditorFixture.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "devices/models/VarnokMouseDevice.h"
#include "editors/capture/InputGrab.h"
#include "editors/capture/NativeScanCode.h"
#include "editors/keys/KeyAssignmentEditor.h"
#include "editors/macro/MacroControlUI.h"
#include "profiles/JsonFile.h"
#include "profiles/MacroStore.h"
#include "sim/SimKeyboardFirmware.h"
#include "sim/SimMouseFirmware.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Triple = std::array<uint8_t, 3>;

// Rows of the keyboard key table the tests press.
namespace KeyRow {
inline constexpr int LCtrl = 0, LShift = 1, LAlt = 2, RCtrl = 4, RAlt = 6, A = 8, B = 9, C = 10, Enter = 44, Tab = 47,
                     NumEnter = 91;
} // namespace KeyRow

// The key and macro editors of a device page: the user's steps (a key of the
// picture clicked, a function page picked, keys pressed, a macro recorded)
// and what they leave in the emulator and on disk.
class KeyMacroFixture : public EditorFixture {
public:
    // The steps are public: tables of cases call them.
    using EditorFixture::Click;
    using EditorFixture::Find;
    using EditorFixture::OnModel;
    using EditorFixture::Page;
    using EditorFixture::Settle;
    using EditorFixture::Sim;
    using EditorFixture::View;
    using EditorFixture::Window;

    void TearDown() override
    {
        // As the program quits: the window hides first, while its pages are whole.
        if (Window())
            Window()->hide();
        InputGrab::SetFactory({});
        EditorFixture::TearDown();
    }

    bool IsKeyboard() const { return m_keyboard; }
    void OpenMouse()
    {
        m_keyboard = false;
        Open(kMouse, SimProductKind::Mouse);
    }
    void OpenKeyboard()
    {
        m_keyboard = true;
        Open(kKeyboard, SimProductKind::Keyboard);
    }
    void OpenMouseReceiver()
    {
        m_keyboard = false;
        Open(kMouse, SimProductKind::MouseReceiver);
    }

    KeyAssignmentEditor& Keys() { return *View().EditorOf<KeyAssignmentEditor>(); }
    CMacroControlUI& Macros() { return *View().EditorOf<CMacroControlUI>(); }

    // A key event as the windowing system delivers it: only its position (native scan code) matters.
    static void SendKey(QWidget* target, int row, bool down, bool autoRepeat = false, int qtKey = 0)
    {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier,
                        NativeScanCode::NativeOfRow(row), 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
    }
    static void SendNative(QWidget* target, uint32_t native, bool down)
    {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier, native, 0, 0);
        QApplication::sendEvent(target, &event);
    }
    static void SendButton(QWidget* target, Qt::MouseButton button, QPoint local, bool down)
    {
        const QPointF global = target->mapToGlobal(QPointF(local));
        QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(local), global, button,
                          down ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // The window active, so that the keyboard focus counts.
    void Activate()
    {
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }
    // The key page shown and key `key` of the picture clicked.
    void SelectKey(int key)
    {
        View().ShowFunctionPage(2);
        const auto& buttons = View().KeyButtons();
        ASSERT_LT(static_cast<size_t>(key), buttons.size());
        auto* button = qobject_cast<QAbstractButton*>(buttons[static_cast<size_t>(key)].data());
        ASSERT_TRUE(button);
        button->click();
    }
    // A user's pick in a list of the editor.
    void Choose(const char* list, int item)
    {
        auto* combo = Find<QComboBox>(list);
        ASSERT_TRUE(combo) << list;
        ASSERT_LT(item, combo->count()) << list;
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    void ChoosePage(int page)
    {
        auto* combo = Find<QComboBox>("keyset_function_combo");
        ASSERT_TRUE(combo);
        const int item = combo->findData(QString::number(page));
        ASSERT_GE(item, 0) << "page " << page;
        Choose("keyset_function_combo", item);
    }
    // Text typed into a field, then Enter.
    void Type(const char* field, const QString& text)
    {
        auto* edit = Find<QLineEdit>(field);
        ASSERT_TRUE(edit) << field;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    int ShownTab() { return Find<QStackedWidget>("function_switch_tablayout")->currentIndex(); }
    QString FieldText(const char* field) { return Find<QLineEdit>(field)->text(); }

    // The key table position of logical key `key`, as the model found it at connect.
    int KeyAddress(int key)
    {
        int position = -1;
        OnModel([&](CVarnokUSBDevice& model) {
            if (auto* mouse = dynamic_cast<CVarnokMouseDevice*>(&model))
                position = mouse->LogicalKeyMap()[static_cast<size_t>(key)];
            else if (auto* keyboard = dynamic_cast<CVarnokKeyboardDevice*>(&model))
                position = keyboard->LogicalKeys().Position(static_cast<size_t>(key));
        });
        return position;
    }
    // What the product's key table holds for a logical key.
    Triple DeviceKey(int key)
    {
        const int at = KeyAddress(key) * 3;
        SimMemory& memory = Product().Memory();
        return {memory.At(SimRegion::Keymap, static_cast<size_t>(at)),
                memory.At(SimRegion::Keymap, static_cast<size_t>(at) + 1),
                memory.At(SimRegion::Keymap, static_cast<size_t>(at) + 2)};
    }
    // Where the product keeps a logical key: the position of the key's
    // factory function in the product's factory key table (not what the model found).
    int FactoryPosition(int key)
    {
        const KeyEntry& entry = Page().State().keys.at(static_cast<size_t>(key));
        const auto memory = m_keyboard ? SimKeyboardFirmware::NewMemory() : SimMouseFirmware::NewMemory();
        for (size_t p = 0; p * 3 + 2 < memory->Size(SimRegion::Keymap); ++p)
            if (memory->At(SimRegion::Keymap, p * 3) == entry[8] && memory->At(SimRegion::Keymap, p * 3 + 1) == entry[9]
                && memory->At(SimRegion::Keymap, p * 3 + 2) == entry[10])
                return static_cast<int>(p);
        ADD_FAILURE() << "no factory position for key " << key;
        return 0;
    }
    // What the product's key table holds at a key's factory position.
    Triple ProductKey(int key)
    {
        const size_t at = static_cast<size_t>(FactoryPosition(key)) * 3;
        SimMemory& memory = Product().Memory();
        return {memory.At(SimRegion::Keymap, at), memory.At(SimRegion::Keymap, at + 1),
                memory.At(SimRegion::Keymap, at + 2)};
    }
    // What the profile in memory holds for a key.
    Triple ProfileKey(int key)
    {
        const KeyEntry& entry = Page().State().keys.at(static_cast<size_t>(key));
        return {entry[2], entry[3], entry[4]};
    }
    void WriteToDevice()
    {
        Click("key_butt_prosave");
        Settle();
    }

    // The kind's macro store as it is on disk.
    std::filesystem::path MacroFolder() { return Folders().GetDeviceDataFolder(m_keyboard ? "keyboard" : "mouse"); }
    CMacroStore StoredMacros()
    {
        CMacroStore store;
        store.SetFolder(MacroFolder());
        store.LoadMacroList();
        return store;
    }
    Json::Value StoredEvents(int macro) { return StoredMacros().ReadMacroEvents(macro); }

    // The macro page shown with a new macro selected; recording grabs only
    // the program's own input (what the offscreen platform allows) and reads
    // the test's clock.
    void OpenMacroPage()
    {
        InputGrab::SetFactory([] { return std::make_unique<WidgetInputGrab>(); });
        Macros().Recorder().SetClock([this] { return m_now; });
        View().ShowFunctionPage(3);
        AddMacro();
    }
    void AddMacro()
    {
        const size_t before = Page().State().macroIds.size();
        Click("macro_btn_name_add");
        Settle();
        GD_WAIT_TRUE(Page().State().macroIds.size() == before + 1);
        GD_WAIT_TRUE(Macros().SelectedMacro() == static_cast<int>(before));
    }
    QWidget* StopButton() { return Find<QWidget>("macro_btn_stopredio"); }
    void Advance(uint32_t ms) { m_now += ms; }
    // A key pressed or released during a recording, at the clock's time.
    void RecordKey(int row, bool down, bool autoRepeat = false) { SendKey(StopButton(), row, down, autoRepeat); }
    void StopRecording()
    {
        Click("macro_btn_stopredio");
        Settle();
    }
    // The rows as "Type Button Action Delay" texts.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        MacroActionModel& model = Macros().Actions();
        for (int r = 0; r < model.Count(); ++r) {
            const Json::Value& e = model.At(r).event;
            rows.push_back(std::to_string(e["Type"].asInt()) + " " + std::to_string(e["Button"].asInt()) + " "
                           + e["Action"].asString() + " " + model.At(r).delay.toStdString());
        }
        return rows;
    }
    // The saved events as the same texts.
    std::vector<std::string> SavedRows(int macro)
    {
        std::vector<std::string> rows;
        for (const Json::Value& e : StoredEvents(macro))
            rows.push_back(std::to_string(e["Type"].asInt()) + " " + std::to_string(e["Button"].asInt()) + " "
                           + e["Action"].asString() + " " + e["Delay"].asString());
        return rows;
    }

private:
    bool m_keyboard = false;
    uint32_t m_now = 1000;
};
