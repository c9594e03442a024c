/*
 * Registers a fixed table of class names with the control factory, each paired with the layout
 * file that builds that class as a whole sub-layout.
 */
#include "ui/MainWindowSubLayouts.h"

#include "ui/ControlFactory.h"

void RegisterMainWindowSubLayouts(ControlFactory& factory)
{
    struct Entry {
        const char* className;
        const char* layoutFile;
    };
    // Eight entries; every name and path here is plain ASCII, so fromLatin1 below converts each of
    // them without loss.
    static constexpr Entry kEntries[] = {
        {"DeviceProfileUI", "XML\\CustomControlXML\\DeviceProfile.xml"},
        {"LightSetControlUI", "XML\\CustomControlXML\\LightControl.xml"},
        {"Voice6533SetControlUI", "XML\\CustomControlXML\\Voice6533Control.xml"},
        {"MagicSetControlUI", "XML\\CustomControlXML\\MagicControl.xml"},
        {"KeySetControlUI", "XML\\CustomControlXML\\KeySetControl.xml"},
        {"MacroSetControlUI", "XML\\CustomControlXML\\MacroControl.xml"},
        {"ShootKeySetControlUI", "XML\\CustomControlXML\\ShootControl.xml"},
        {"VirtualSetControlUI", "XML\\CustomControlXML\\VirtualSet.xml"},
    };
    for (const Entry& entry : kEntries)
        factory.RegisterSubLayout(QString::fromLatin1(entry.className), QString::fromLatin1(entry.layoutFile));
}
