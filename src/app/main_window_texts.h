#pragma once

#include "engine/language.h"
#include "ui/text_pair.h"

#include <QString>

#include <span>

// The texts of the main window in both languages: menu captions, control captions, tooltips,
// the data-source names and the chart titles. Every text is UTF-8; "&" marks the access key.
namespace zephrune {

// The controls of the main window that the caption and tooltip tables speak of, by role; the
// comment gives each one's object name. The window keeps each control under its role when it
// makes it.
enum class MainControl {
    CommonZoneCheck,        // `Check1`
    ComputerZoneCheck,      // `Check2`
    CopyMessageLabel,       // `Label2`
    ZoneTitleLabel,         // `Label3`
    KindTitleLabel,         // `Label5`
    SourceTitleLabel,       // `Label6`
    AllPortsOption,         // `Option1`
    MainPortsOption,        // `Option2`
    SubordinatePortsOption, // `Option3`
    SimplifiedOption,       // `Option4`, 21 constituents
    ExtendedOption,         // `Option5`, 116 constituents
    ChosenZoneOption,       // `Option6`
    StandardZoneOption,     // `Option7`
    UniversalTimeOption,    // `Option8`
    ChartBox,               // `Combo1`
    ZoneBox,                // `Combo2`
    RadiusBox,              // `Combo3`
    ChartPortList,          // `List1`
    SourceList,             // `List2`
    NearbyList,             // `List3`
    ChartPicture,           // `Picture1`
    LegendPicture,          // `Picture2`
};
inline constexpr int kMainControlCount = static_cast<int>(MainControl::LegendPicture) + 1;

// One control and its text.
struct ControlText {
    MainControl control;
    TextPair text;
};

// One entry of the menu tree, in menu order. Level 1 entries form the menu bar; an entry of
// level n + 1 belongs to the submenu of the nearest entry of level n above it. The three atlas
// arrays (30 entries each) are not in the table: they follow the entries named by
// `kAtlasArrays`.
struct MenuEntryText {
    const char* name;
    int level;
    TextPair text;
};

// The menu tree with its captions.
std::span<const MenuEntryText> menuEntryTexts();

// The captions of the main window's controls (check boxes, labels, option buttons).
std::span<const ControlText> controlCaptionTexts();

// The tooltips of the main window's controls, shown only while tooltips are switched on.
std::span<const ControlText> toolTipTexts();

// The three port databases listed in the data-source list, in the order of the database numbers
// 1, 2 and 3.
std::span<const TextPair> dataSourceTexts();

// The titles of the 16 world charts; entry i is chart record i + 1.
std::span<const TextPair> chartTitleTexts();

// The atlas menu arrays: each array of 30 entries is the submenu of the heading named here.
struct AtlasArray {
    const char* heading; // submenu heading, e.g. "AfficheLieuCourant"
    const char* item;    // item name; entry i (1..30) is named item + "(" + i + ")"
};
std::span<const AtlasArray> atlasArrays();
inline constexpr int kAtlasMenuSize = 30;

// The chart hint, also the tooltip of the chart picture.
TextPair chartHintText();

} // namespace zephrune
