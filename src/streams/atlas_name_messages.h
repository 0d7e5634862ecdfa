#pragma once

#include "data/atlas_names.h"
#include "engine/language.h"

#include <QString>

// The words of a refused atlas name (data/atlas_names.h), shared by every command that takes a
// name from the user (the atlas wizard's first step, the import).
namespace zephrune {

struct AtlasNameMessage {
    QString title;
    QString text; // paragraphs separated by an empty line
};

// The message of a refused name in `language`; an empty message for a name that passes.
AtlasNameMessage atlasNameMessage(const AtlasNameCheck& check, Language language);

} // namespace zephrune
