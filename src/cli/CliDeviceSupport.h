#pragma once

#include "cli/CliContext.h"
#include "cli/ProfileCliSupport.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "devices/models/DeviceModelFactory.h"
#include "devices/models/VarnokUSBDevice.h"

#include <QCoreApplication>

#include <memory>

// What the commands that run a device manager share.

// The Qt application the manager's timers and queued calls need, unless one runs already.
inline std::unique_ptr<QCoreApplication> CliCoreApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "gaming-device-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Models with the data folders and the screen size the options name.
inline DeviceModelFactory CliModelFactory(const CliContext& context)
{
    const CDataFolders folders = CliDataFolders(context);
    const CliOptions& options = context.Options();
    return [folders, width = options.screenWidth, height = options.screenHeight](DeviceKind kind, HidBackend& backend) {
        DeviceModel model = DefaultDeviceModelFactory::Create(kind, backend);
        if (model.device) {
            model.device->SetDataFolders(folders);
            model.device->SetScreenSize(width, height);
        }
        return model;
    };
}
