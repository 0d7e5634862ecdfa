#pragma once

#include <QString>
#include <QStringList>

// The names of tidal-stream atlases. An atlas name is also the name of the atlas's folder under
// the atlas root, so it must be a safe part of a path on every file system the atlases travel on,
// and it must fit the 70-character field of the atlas catalogue.
namespace zephrune {

// The longest atlas name: the width of the catalogue's name field.
inline constexpr int kMaxAtlasNameLength = 70;

// The work folder of the atlas wizard under the root; no atlas may bear its name (any case).
inline constexpr const char* kAtlasWorkFolderName = "Dossier Temporaire";

// Why a name is refused, in the order in which `checkAtlasName` tests.
enum class AtlasNameProblem {
    None,
    Empty,              // nothing but blanks
    TooLong,            // more than 70 characters once trimmed
    ForbiddenCharacter, // one of  " \ | / : * ? < >
    ControlCharacter,   // a character below 32, DEL, or a C1 control (0x80..0x9F)
    NotStorable,        // a character that the Windows-1252 field cannot hold
    DotName,            // "." or ".."
    TrailingDotOrBlank, // ends with a dot or a blank (a non-breaking or other Unicode space)
    ReservedName,       // "Dossier Temporaire", compared without regard to case
    Taken,              // another atlas of the catalogue has it, compared without regard to case
};

struct AtlasNameCheck {
    AtlasNameProblem problem = AtlasNameProblem::None;
    QString name;      // the typed text without its leading and trailing blanks (spaces)
    int position = -1; // index in `name` of the first offending character, -1 when none applies
    QChar character;   // that character (ForbiddenCharacter, ControlCharacter, NotStorable)

    bool ok() const { return problem == AtlasNameProblem::None; }
};

// The one name check of the atlas commands (the wizard's first step, the import, the deletion):
// trims the blanks (spaces only) at both ends of `typed`, then tests in the order of
// `AtlasNameProblem` and reports the first failure. `catalogueNames` are the atlas names of the
// catalogue (trimmed); a catalogue name equal to `formerName` exactly (case counts: the edited
// atlas's own name) is not counted, so that an edited atlas keeps, or re-cases, its name.
AtlasNameCheck checkAtlasName(const QString& typed, const QStringList& catalogueNames,
                              const QString& formerName = {});

// The path-part rules alone (every rule but Taken), on a name as it stands (not trimmed): what
// every atlas folder and chart file name must pass before anything is created or deleted under
// the root. Names read from files made elsewhere go through it before they are used as paths.
bool isSafeAtlasPathPart(const QString& name);

// Whether a chart name ends in ".jpg" / ".bmp", without regard to case (blanks around it aside).
bool isJpegChartName(const QString& name);
bool isBitmapChartName(const QString& name);

} // namespace zephrune
