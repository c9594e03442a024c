#pragma once

#include <QRgb>
#include <QString>

#include <cstdint>

// A change of the main window's background: a plain colour or an image.
struct SkinChangedParam {
    static constexpr uint8_t kImage = 0;
    static constexpr uint8_t kColour = 1;

    uint8_t flag = kImage;
    QRgb colour = 0;  // with kColour
    QString image;    // with kImage: a skin image name or a file path
};

// The background a receiver shows: a colour event clears the image, an image
// event clears the colour.
struct SkinBackground {
    QRgb colour = 0;
    QString image;

    void Apply(const SkinChangedParam& change)
    {
        if (change.flag == SkinChangedParam::kColour) {
            colour = change.colour;
            image.clear();
        } else {
            colour = 0;
            image = change.image;
        }
    }
};
