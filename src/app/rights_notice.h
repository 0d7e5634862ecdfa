#pragma once

#include "engine/language.h"

#include <QString>

namespace zephrune {

// The text of the Copyrights command (`Droits`): the program's notice, then the notices and
// licences of the data it ships: the built-in ports (CC BY 4.0 attribution of the tide
// database, TICON-4 and Kartverket), the Wxtide32 ports (NOAA National Ocean Service, public
// domain) and the coastlines of the world charts (GSHHG, LGPL 3 or later).
QString rightsNoticeText(Language language);

} // namespace zephrune
