#pragma once

#include "MainWndFixture.h"

#include "editors/lighting/LightEffectsEditor.h"
#include "shell/LightingCoordinator.h"
#include "shell/pages/DevicePageView.h"

#include <QComboBox>

#include <functional>

// The main window with the lighting's own handles: its coordinator, the
// pages' lighting editors and the products' LightInfo.
class LightingFixture : public MainWndFixture {
protected:
    static constexpr int kMousePad = 2;
    static constexpr int kHeadset = 3;

    LightingCoordinator& Coordinator() { return *Window().LightingCoordination(); }
    LightEffectsEditor* Editor(int device)
    {
        DevicePageView* view = Window().PageView(device);
        if (view)
            view->EnsureBuilt();  // as its first showing does
        return view ? view->EditorOf<LightEffectsEditor>() : nullptr;
    }
    // The product on view, as the games' effects reach it.
    DeviceSession* CurrentDevice()
    {
        DevicePageView* view = Window().CurrentPage();
        return view ? &view->Device() : nullptr;
    }
    LightInfoRecord Light(int device) { return Model(device)->GetLightInfoRecord(); }
    uint8_t KeyboardBlockEffect() { return Sim().Product(SimProductKind::Keyboard).Memory().At(SimRegion::Params, 1); }
    // The user picks an item of a list of a page.
    void ChooseIn(int device, const char* list, int index)
    {
        auto* combo = OnPage<QComboBox>(device, list);
        ASSERT_TRUE(combo) << list;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        ASSERT_NO_FATAL_FAILURE(Barrier(device));
        GD_WAIT_TRUE(Editor(device)->Edits().Idle());
    }
    void Choose(int device, int effect)
    {
        ASSERT_NO_FATAL_FAILURE(ChooseIn(device, "light_combo_modeSelect", effect));
        GD_WAIT_TRUE(Light(device).selectItem == effect);
    }
    // Sets the LightInfo of a product as an edit does.
    void SetLight(int device, const std::function<void(LightInfoRecord&)>& change)
    {
        bool done = false;
        Window().Devices().Page(device)->Lighting().Edit(change, [&done] { done = true; });
        GD_WAIT_TRUE(done);
    }
    // The LightInfo of the product's profile file on disk.
    LightInfoRecord SavedLight(int device)
    {
        LightInfoRecord saved{};
        bool done = false;
        Window().Devices().Page(device)->Run(
            [&saved](CVarnokUSBDevice& model) {
                if (auto stored = model.NewProfileData()) {
                    stored->LoadDeviceEntry(model.GetProfilePath());
                    saved = stored->ReadLightInfo();
                }
            },
            [&done] { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
        return saved;
    }
    // Host-to-device reports a product received with a command.
    std::vector<SimTraceEntry> Sent(SimProductKind product, SimCommand command)
    {
        std::vector<SimTraceEntry> sent;
        for (const SimTraceEntry& entry : Sim().Product(product).Trace().Entries(SimDirection::HostToDevice))
            if (entry.bytes[SimFrameFormat::kCommandAt] == SimCode(command))
                sent.push_back(entry);
        return sent;
    }
    // Until the work queued on a product so far (and what its results queued on the window) has run.
    void Barrier(int device)
    {
        bool done = false;
        Window().Devices().Page(device)->Run([](CVarnokUSBDevice&) {}, [&done] { done = true; });
        GD_WAIT_TRUE(done);
    }
    void StartKeyboard(LightingBuses buses = LightingBuses{QString(), QString()})
    {
        ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Keyboard}, false, std::move(buses)));
        GD_WAIT_TRUE(Connected(kKeyboard) && ItemSelected(kKeyboard));
    }
};
