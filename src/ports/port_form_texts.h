#pragma once

#include "engine/height_unit.h"
#include "engine/language.h"
#include "ui/text_pair.h"

#include <QString>

#include <optional>
#include <vector>

// The texts of the port form (`CreationPort`, `EditionPort`): captions and tooltips by control
// name, in French and English, and the texts that depend on the height unit.
namespace zephrune {

enum class PortFormMode;

// One text of one control; `create` and `edit` say in which forms it applies.
struct PortFormText {
    const char* control;
    bool create;
    bool edit;
    TextPair text;
};

// Window titles, captions of buttons, options and labels, and fixed texts of boxes.
const std::vector<PortFormText>& portFormCaptions();
// Tooltips that depend neither on the unit nor on the port being edited.
const std::vector<PortFormText>& portFormToolTips();

// The window title before a port is loaded, by opening mode.
QString portFormTitle(PortFormMode mode, Language language);
// The edit form's title once a port is loaded.
QString editedPortTitle(const QString& portName, Language language);

// The six entries of the reliability list (`Combo11`), entry = code + 1.
QStringList reliabilityItems(Language language);

// The unit captions: `Label14` above Z0, `Label1` of the amplitudes, the six height-correction
// labels; `Label65` title and `RichTextBox1` tooltip of the constituent list. Empty when the unit
// is not known (the labels then keep their texts).
QString z0UnitCaption(HeightUnit unit);
QString amplitudeUnitCaption(HeightUnit unit, Language language);
QString heightCorrectionUnitCaption(HeightUnit unit);
QString constituentListTitle(HeightUnit unit, Language language);
QString constituentListToolTip(HeightUnit unit, Language language);

// Tooltips of the unit boxes: `Text1` (Z0), `Text2`..`Text11` (amplitudes, `index` 0..9 in the
// boxes' order Sa, Q1, O1, K1, N2, M2, S2, MN4, M4, MS4), and the six height corrections by
// control name ("Text34", "Text35", "Text40", "Text41", "Text26", "Text43").
QString z0ToolTip(HeightUnit unit, Language language);
QString amplitudeToolTip(int index, HeightUnit unit, Language language);
QString heightCorrectionToolTip(const QString& control, HeightUnit unit, Language language);
// `Text12`..`Text21`.
QString phaseToolTip(int index, Language language);

// Tooltips of the save, delete and copy buttons of the edit form, naming the port (empty name:
// no port loaded).
QString editSaveToolTip(const QString& portName, Language language);
QString editDeleteToolTip(const QString& portName, Language language);
QString editCopyToolTip(const QString& portName, Language language);
// The create form's save button tooltip, naming the typed name.
QString createSaveToolTip(const QString& typedName, Language language);

} // namespace zephrune
