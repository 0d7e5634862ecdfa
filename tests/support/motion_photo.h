#pragma once

#include <QByteArray>

// What a phone appends to a photo it saves as a "motion photo": the JPEG ends with its end marker
// (FF D9), and a short MP4 video follows in the same file. Other programs read such a file as the
// photo and leave the video alone.
namespace zephrune::testing {

// The start of such a video: a file-type box, then a media box whose data holds the two bytes of a
// JPEG scan's start (FF DA), and no end marker (FF D9) after them.
inline QByteArray motionPhotoVideo() {
    QByteArray video =
        QByteArray::fromHex("0000001c6674797069736f6d0000020069736f6d69736f326d703431");
    video += QByteArray::fromHex("000004086d64617400");
    for (int i = 0; i < 1024; ++i) {
        video += static_cast<char>((i * 37 + 11) % 251); // no FF among them
    }
    video += QByteArray::fromHex("ffda000c0300c4ffdaff00ff12");
    return video;
}

} // namespace zephrune::testing
