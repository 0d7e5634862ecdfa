/*
 * Builds the French or English texts of the message boxes and dialogs shown while a port (station)
 * is saved, copied, renamed or deleted. These cover save and delete questions, name and field
 * entry errors, refusals for read-only databases or unsuitable reference ports, and port file
 * failures. Each public function picks fixed TextPair texts by the context's language and fills
 * their %1..%3 placeholders with names or details, mostly trimmed. It hands the result to box(),
 * which wraps it in a MessageRequest carrying the context's help topic. Messages in several parts
 * go through paragraphs(), which drops empty parts and puts a blank line between the rest, and
 * file error reasons go through errorReasonText(). The functions keep no state between calls, so
 * they can be called in any order; the caller shows the request and acts on the answer.
 */
#include "ports/port_save_messages.h"

#include "engine/port_entry_text.h"
#include "ports/port_description.h"
#include "ports/port_directory_texts.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"

namespace zephrune {

namespace {

// The gap between two parts of a message, a blank line. paragraphs() joins with it, and
// replaceQuestion() puts it between its two sentences.
const QString kParagraph = QStringLiteral("\n\n");

// Turns a UTF-8 name held as a std::string_view into a QString, with blanks at both ends dropped.
// The length is passed explicitly, so the view need not end with a NUL. For example, " Brest  "
// gives "Brest", so names from port entries read the same as names the user typed, which callers
// also trim.
QString name(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// Every message of this file is made here. It has an OK button and an exclamation icon unless told
// otherwise, and it takes the help topic from the context. The title and default answer are left
// as MessageRequest sets them, so callers that need a title or a Cancel default set it on the
// returned request.
MessageRequest box(const PortMessageContext& context, QString text,
                   MessageButtons buttons = MessageButtons::Ok,
                   MessageIcon icon = MessageIcon::Exclamation) {
    MessageRequest request;
    request.text = std::move(text);
    request.icon = icon;
    request.buttons = buttons;
    request.helpTopic = context.helpTopic;
    return request;
}

// The sentence of a message that says why the port files failed, for one error code; "%1" in it
// is the detail the error came with (a path, or a port name whose blanks at both ends are dropped).
struct ErrorReason {
    ErrorCode error;
    TextPair text;
    bool detailIsName;
};

// The reason for `error`: a file that is no plain file or is too large as the kit says it,
// else the row of `reasons` for the error, else `otherwise`.
QString errorReasonText(std::initializer_list<ErrorReason> reasons, const TextPair& otherwise,
                        ErrorCode error, const QString& detail, Language language) {
    // These two codes take their text from the shared file refusal wording before `reasons` is
    // searched, so a row for either code in `reasons` would never be used.
    if (error == ErrorCode::FileNotRegular || error == ErrorCode::FileTooLarge) {
        return fileRefusalText(language, error, detail);
    }
    // A reason is passed through arg() only when it holds "%1". A text with no placeholder is
    // returned as it is, instead of going through arg(), which Qt warns about when it finds no
    // placeholder.
    const auto withDetail = [](const QString& text, const QString& what) {
        return text.contains(QLatin1String("%1")) ? text.arg(what) : text;
    };
    // The first row whose code matches wins. A row marked as a name gets the detail trimmed, so "
    // Brest " in the file becomes "Brest" in the sentence, while paths keep their blanks.
    for (const ErrorReason& reason : reasons) {
        if (reason.error == error) {
            return withDetail(reason.text.in(language),
                              reason.detailIsName ? detail.trimmed() : detail);
        }
    }
    // When no row matches, the fallback text gets the detail untrimmed.
    return withDetail(otherwise.in(language), detail);
}

// Joins the non-empty parts with a blank line between them. An optional part left empty by the
// caller leaves no stray gap: {"", "A", "B"} gives "A\n\nB". When all parts are empty, the result
// is an empty string.
QString paragraphs(std::initializer_list<QString> parts) {
    QStringList list;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            list << part;
        }
    }
    return list.join(kParagraph);
}

// Closing sentence for refusals that end the operation. readOnlySaveRefusal,
// readOnlyDeleteRefusal, and attachedReadOnlyRefusal when a port is edited or deleted, use it.
constexpr TextPair kCancelled = {"L'opération en cours va donc être annulée.",
                                 "The current operation will be canceled."};
// Closing sentence of attachedReadOnlyRefusal when a new port or a copy is being saved, since the
// user can retry under another name.
constexpr TextPair kOtherName = {"Il convient de proposer un autre nom pour le nouveau port.",
                                 "Please choose another name for the new station."};
// Last paragraph of every refusal of a reference port under the French method.
constexpr TextPair kChooseOther = {
    "Choisissez un autre port de référence ou une autre méthode de calcul.",
    "Choose another reference station or another method of calculation."};
// Explains that a port attached to a secondary port ends up on that port's own reference. %1 is
// filled with the main port and %2 with the secondary port chosen as reference.
constexpr TextPair kIndirectIntro = {
    "Ce logiciel permet de rattacher un port quelconque à un port secondaire. Dans ce cas, le "
    "port pris finalement pour référence sera celui auquel ce port secondaire est rattaché, par "
    "exemple ici %1 auquel est en fait rattaché %2. Les corrections résultantes seront "
    "automatiquement calculées.",
    "This software can subordinate a station to another subordinate station. In this case, the "
    "station finally selected as reference station will be the station to which this station is "
    "subordinated, here %1 to which is actually subordinated %2. The resulting corrections will "
    "be automatically calculated."};
// The same explanation with its own English wording, used only by frenchReferenceRefusal for a
// multiplier that is not one. It is filled in the same order, the main port then the chosen
// reference.
constexpr TextPair kIndirectIntroMultiplier = {
    "Ce logiciel permet de rattacher un port quelconque à un port secondaire. Dans ce cas, le "
    "port pris finalement pour référence sera celui auquel ce port secondaire est rattaché, par "
    "exemple ici %1 auquel est en fait rattaché %2. Les corrections résultantes seront "
    "automatiquement calculées.",
    "This software allows you to subordinate any station to a secondary station. In this case, "
    "the station finally taken as reference will be the station to which this secondary station "
    "is subordinated, here %1 to witch %2 is actually subordinated. The resulting corrections "
    "will be automatically calculated."};
// Rule stated before kNotSemiDiurnal in each semi-diurnal refusal.
constexpr TextPair kSemiDiurnalRule = {
    "La méthode française de calcul pour les ports secondaires n'est applicable que si la marée "
    "est de type semi-diurne !",
    "The French method of calculation for the secondary stations is only valid if the tide is "
    "semi-diurnal !"};
// %1 is the port whose tide was found not semi-diurnal and %2 is the port that wanted it as
// reference.
constexpr TextPair kNotSemiDiurnal = {
    "La marée observée à %1 n'est pas de type semi diurne et ce port ne saurait en ce cas servir "
    "de référence pour %2.",
    "The tide observed in %1 is not semi-diurnal. Therefore this station cannot be selected as "
    "reference station for %2."};
// %1 is the port whose height multiplier is not one.
constexpr TextPair kMultiplierRule = {
    "Toutefois, si l'on désire appliquer la méthode de calcul française tenant compte du "
    "coefficient de marée, le facteur de multiplication (multiplier) utilisé pour la correction "
    "des hauteurs dans le port pris comme référence doit être égal à un. %1 ne satisfait pas à "
    "cette condition.",
    "However, if we wish to apply the French calculation method taking into account the tide "
    "coefficient, the multiplication factor (multiplier) used for correcting the heights in the "
    "station taken as reference must be equal to one. %1 does not satisfy this condition."};
// Appended after kMultiplierRule, with a space between them, in attachedFrenchRefusal.
constexpr TextPair kMultiplierFor = {"%1 ne peut donc pas servir de référence pour la marée à %2.",
                                     "Therefore it cannot be the reference station for %2."};

} // namespace

// Asks for confirmation before a save, with OK and Cancel buttons. The text is chosen by
// operation: NewPort and Edit have their own text, and any other operation gets the copy text.
// Only the copy question gets a question icon; the others keep the exclamation icon because they
// write over or create a record. The port name is trimmed before it is put in %1.
MessageRequest saveQuestion(const PortMessageContext& context, PortSaveOperation operation,
                            const QString& portName) {
    static constexpr TextPair kNew = {"Voulez-vous enregistrer %1 ?", "Do you want to save %1 ?"};
    static constexpr TextPair kEdit = {
        "Voulez-vous enregistrer les modifications de %1 ?\n\nCette modification sera définitive.",
        "Do you want to save the modifications of %1 ?\n\nThis operation is final and cannot be "
        "undone.\n\nDo you want to continue the operation?"};
    static constexpr TextPair kCopy = {"Voulez-vous enregistrer une copie de %1 ?",
                                       "Do you want to save a copy of %1 ?"};
    const TextPair& text = operation == PortSaveOperation::NewPort ? kNew
                           : operation == PortSaveOperation::Edit  ? kEdit
                                                                   : kCopy;
    return box(context, text.in(context.language).arg(portName.trimmed()), MessageButtons::OkCancel,
               operation == PortSaveOperation::Copy ? MessageIcon::Question
                                                    : MessageIcon::Exclamation);
}

// Explains why a typed port name was refused. `position` is used only for a control character, and
// it is shown as given, for example "at position 3". Forbidden and control characters get the
// "Incorrect data entry" title. An empty name gets the "Incomplete data entry" title, except for a
// copy, which has no title and asks for the name in the body instead. NotStorable, None, and any
// value not listed fall through to the text about characters the port files cannot store.
MessageRequest nameProblemMessage(const PortMessageContext& context, PortSaveOperation operation,
                                  NameProblem problem, int position) {
    static constexpr TextPair kForbidden = {
        "Le programme s'apprête à nommer un port.\n\nIl portera le nom que vous venez de saisir. "
        "Or ce nom ne peut contenir les caractères suivants : \\, /, :, *, ?, '', <, > ou |."
        "\n\nVeuillez effectuer une saisie valide.",
        "The program is about to name a station.\n\nYou just typed this name. This name cannot "
        "contain the following characters : \\, /, :, *, ?, '', <, >, or |.\n\nPlease make a "
        "valid entry."};
    static constexpr TextPair kControl = {
        "Le programme s'apprête à nommer un port.\n\nIl portera le nom que vous venez de saisir. "
        "Or ce nom contient un caractère de contrôle (tabulation, saut de ligne...) en position "
        "%1.\n\nVeuillez effectuer une saisie valide.",
        "The program is about to name a station.\n\nYou just typed this name. This name holds a "
        "control character (tab, line break...) at position %1.\n\nPlease make a valid entry."};
    static constexpr TextPair kInvalidTitle = {"Saisie invalide !", "Incorrect data entry !"};
    static constexpr TextPair kEmpty = {"La saisie dans ce champ est obligatoire ! ",
                                        "This field is compulsory ! "};
    static constexpr TextPair kEmptyTitle = {"Saisie incomplète !", "Incomplete data entry !"};
    static constexpr TextPair kEmptyCopy = {
        "La saisie dans ce champ est obligatoire ! \n\nVeuillez saisir le nom du port !",
        "This field is compulsory ! \n\nPlease seize the name of the new station !"};
    // The 90-character limit is only stated here; this function checks no length.
    static constexpr TextPair kTooLong = {
        "La saisie dans ce champ ne doit pas excéder 90 caractères !",
        "The entry in this field should not exceed 90 characters !"};
    static constexpr TextPair kNotStorable = {
        "Ce nom contient un caractère que les fichiers des ports ne peuvent pas enregistrer "
        "(seuls les caractères de l'Europe de l'Ouest le peuvent).\n\nVeuillez effectuer une "
        "saisie valide.",
        "This name holds a character the port files cannot store (only Western European "
        "characters can be stored).\n\nPlease make a valid entry."};
    const Language language = context.language;
    switch (problem) {
    case NameProblem::ForbiddenCharacter: {
        MessageRequest request = box(context, kForbidden.in(language));
        request.title = kInvalidTitle.in(language);
        return request;
    }
    case NameProblem::ControlCharacter: {
        MessageRequest request = box(context, kControl.in(language).arg(position));
        request.title = kInvalidTitle.in(language);
        return request;
    }
    case NameProblem::Empty:
        if (operation == PortSaveOperation::Copy) {
            return box(context, kEmptyCopy.in(language));
        } else {
            MessageRequest request = box(context, kEmpty.in(language));
            request.title = kEmptyTitle.in(language);
            return request;
        }
    case NameProblem::TooLong:
        return box(context, kTooLong.in(language));
    case NameProblem::NotStorable:
    case NameProblem::None:
        break;
    }
    return box(context, kNotStorable.in(language));
}

// Shown when a new name is needed and none was given. It has OK only and the default icon.
MessageRequest newNameRequiredMessage(const PortMessageContext& context) {
    static constexpr TextPair kText = {"Veuillez saisir le nouveau nom du port !",
                                       "Please enter the new name of the station !"};
    return box(context, kText.in(context.language));
}

// Explains why a field entry was refused. The field name is put before the reason by `named`.
// `decimalExample` is used only for NotDecimal, where it fills the first of the two examples.
// ZeroMultiplier, None, and any value not listed fall through to the zero-multiplier text.
MessageRequest entryProblemMessage(const PortMessageContext& context, EntryProblem problem,
                                   const QString& fieldName, const QString& decimalExample) {
    static constexpr TextPair kWhole = {"La saisie dans ce champ doit être un nombre entier !",
                                        "The entry in this field must be a whole number !"};
    static constexpr TextPair kDecimal = {
        "La saisie dans ce champ doit être un nombre au format suivant ##.### , par exemple %1 "
        "ou 00.122 !",
        "The entry in this field must be a number in the following format ##.###, eg %1 or "
        "00.122 !"};
    static constexpr TextPair kHours = {
        "La saisie dans ce champ doit être le signe + ou - suivi d'un nombre à deux chiffres, par "
        "exemple +01 ou -11 !",
        "The entry in this field is the + or - followed by a two-digit number, eg +01 or -11 !"};
    static constexpr TextPair kMinutes = {
        "La saisie dans ce champ doit être un nombre à deux chiffres, par exemple 02 ou 56 !",
        "The entry in this field must be a two-digit number, eg 02 or 56 !"};
    static constexpr TextPair kOver59 = {"La saisie dans ce champ ne doit pas excéder 59 minutes !",
                                         "The entry in this field should not exceed 59 minutes !"};
    static constexpr TextPair kHeight = {
        "La saisie dans ce champ doit être le signe + ou - suivi d'un nombre de la forme #.##, par "
        "exemple +0.12 ou -1.15 !",
        "The entry in this field is the + or - followed by a number of the form #.##, eg +0.12 "
        "or -1.15 !"};
    static constexpr TextPair kMultiplier = {
        "La saisie dans ce champ doit être un nombre au format suivant #.## , par exemple 2.27 ou "
        "1.56 !",
        "The entry in this field must be a number in the following format #.##, eg 2.27 or "
        "1.56 !"};
    static constexpr TextPair kZero = {"Le multiplieur ne peut avoir une valeur nulle !",
                                       "The multiplier cannot be equal to zero !"};
    const Language language = context.language;
    // Puts the field name before the reason, in French guillemets or English quotes. For example,
    // field "Z0" with reason R gives "« Z0 » : R" in French and "\"Z0\": R" in English.
    const auto named = [&](const QString& text) {
        return (language == Language::French ? QStringLiteral("« %1 » : %2")
                                             : QStringLiteral("\"%1\": %2"))
            .arg(fieldName, text);
    };
    switch (problem) {
    case EntryProblem::NotWholeNumber:
        return box(context, named(kWhole.in(language)));
    case EntryProblem::NotDecimal:
        return box(context, named(kDecimal.in(language).arg(decimalExample)));
    case EntryProblem::NotSignedHours:
        return box(context, named(kHours.in(language)));
    case EntryProblem::NotTwoDigitMinutes:
        return box(context, named(kMinutes.in(language)));
    case EntryProblem::MinutesOver59:
        return box(context, named(kOver59.in(language)));
    case EntryProblem::NotSignedHeight:
        return box(context, named(kHeight.in(language)));
    case EntryProblem::NotMultiplier:
        return box(context, named(kMultiplier.in(language)));
    case EntryProblem::ZeroMultiplier:
    case EntryProblem::None:
        break;
    }
    return box(context, named(kZero.in(language)));
}

// Tells the allowed range of a height entry. The upper bound comes from highestEntry() for the
// entry and unit, so the message always matches the limit used for that unit.
MessageRequest entryRangeMessage(const PortMessageContext& context, const QString& fieldName,
                                 RangedEntry entry, HeightUnit unit) {
    static constexpr TextPair kRange = {
        "La saisie dans ce champ doit être comprise entre %1 et %2 %3 !",
        "The entry in this field must lie between %1 and %2 %3 !"};
    const Language language = context.language;
    const double highest = highestEntry(entry, unit);
    // Feet and fathoms show three decimals, and the upper bound is padded with leading zeros to
    // six characters to match the "00.000" lower bound. For example, 9.5 gives "09.500", while
    // 12.25 gives "12.250" with no padding. rightJustified never cuts a longer number.
    QString lowestText = QStringLiteral("00.000");
    QString highestText = QString::number(highest, 'f', 3).rightJustified(6, QLatin1Char('0'));
    QString unitText;
    switch (unit) {
    case HeightUnit::Feet:
        unitText = pickText(language, "pieds", "feet");
        break;
    case HeightUnit::Fathoms:
        unitText = pickText(language, "brasses", "fathoms");
        break;
    // Metres are entered as whole centimetres for Z0 and whole millimetres for other entries, so
    // both bounds lose their decimals. For example, 950.0 gives "0" to "950" mm.
    case HeightUnit::Metres:
        lowestText = QStringLiteral("0");
        highestText = QString::number(highest, 'f', 0);
        unitText = entry == RangedEntry::Z0 ? QStringLiteral("cm") : QStringLiteral("mm");
        break;
    }
    // Builds the same field-name prefix as `named` in entryProblemMessage. For example, in French
    // with a highest value of 9.5 feet: "« field » : ... entre 00.000 et 09.500 pieds !".
    return box(context,
               (language == Language::French ? QStringLiteral("« %1 » : %2")
                                             : QStringLiteral("\"%1\": %2"))
                   .arg(fieldName, kRange.in(language).arg(lowestText, highestText, unitText)));
}

// Gives the name of a port field as shown in entry messages. Amplitude and phase fields name their
// constituent. Fields in the kWords table get fixed words, and any other field falls back to the
// control text recorded for it by portFieldInfo().
QString entryFieldName(PortField field, Language language) {
    const bool french = language == Language::French;
    const int f = static_cast<int>(field);
    const auto constituent = [](int index) {
        return QString::fromUtf8(tenConstituentName(index).data(),
                                 static_cast<qsizetype>(tenConstituentName(index).size()));
    };
    // The amplitude fields, and the phase fields below, must be contiguous in PortField, in the
    // same order as kTenTableIndexOfBox. The offset from the first field of the run indexes that
    // table. For example, the third amplitude field, offset 2, takes the constituent at
    // kTenTableIndexOfBox[2].
    if (field >= PortField::AmplitudeSa && field <= PortField::AmplitudeMS4) {
        const QString name =
            constituent(kTenTableIndexOfBox[f - static_cast<int>(PortField::AmplitudeSa)]);
        // French puts the word before the constituent ("amplitude de M2") and English after it
        // ("M2 amplitude").
        return french ? QStringLiteral("amplitude de ") + name
                      : name + QStringLiteral(" amplitude");
    }
    if (field >= PortField::PhaseSa && field <= PortField::PhaseMS4) {
        const QString name =
            constituent(kTenTableIndexOfBox[f - static_cast<int>(PortField::PhaseSa)]);
        return french ? QStringLiteral("phase de ") + name : name + QStringLiteral(" phase");
    }
    struct Words {
        PortField field;
        TextPair words;
    };
    static constexpr Words kWords[] = {
        {PortField::Z0, {"Z0", "Z0"}},
        {PortField::ForeignHwHours, {"heures de pleine mer", "high water hours"}},
        {PortField::ForeignHwMinutes, {"minutes de pleine mer", "high water minutes"}},
        {PortField::ForeignHwRatio, {"multiplieur de pleine mer", "high water multiplier"}},
        {PortField::ForeignHwOffset, {"correction de pleine mer", "high water offset"}},
        {PortField::ForeignLwHours, {"heures de basse mer", "low water hours"}},
        {PortField::ForeignLwMinutes, {"minutes de basse mer", "low water minutes"}},
        {PortField::ForeignLwRatio, {"multiplieur de basse mer", "low water multiplier"}},
        {PortField::ForeignLwOffset, {"correction de basse mer", "low water offset"}},
        {PortField::FrenchHwSpringHours,
         {"heures de pleine mer de vive-eau", "spring high water hours"}},
        {PortField::FrenchHwSpringMinutes,
         {"minutes de pleine mer de vive-eau", "spring high water minutes"}},
        {PortField::FrenchHwNeapHours,
         {"heures de pleine mer de morte-eau", "neap high water hours"}},
        {PortField::FrenchHwNeapMinutes,
         {"minutes de pleine mer de morte-eau", "neap high water minutes"}},
        {PortField::FrenchHwSpringHeight,
         {"hauteur de pleine mer de vive-eau", "spring high water height"}},
        {PortField::FrenchHwNeapHeight,
         {"hauteur de pleine mer de morte-eau", "neap high water height"}},
        {PortField::FrenchLwNeapHours,
         {"heures de basse mer de morte-eau", "neap low water hours"}},
        {PortField::FrenchLwNeapMinutes,
         {"minutes de basse mer de morte-eau", "neap low water minutes"}},
        {PortField::FrenchLwSpringHours,
         {"heures de basse mer de vive-eau", "spring low water hours"}},
        {PortField::FrenchLwSpringMinutes,
         {"minutes de basse mer de vive-eau", "spring low water minutes"}},
        {PortField::FrenchLwNeapHeight,
         {"hauteur de basse mer de morte-eau", "neap low water height"}},
        {PortField::FrenchLwSpringHeight,
         {"hauteur de basse mer de vive-eau", "spring low water height"}},
        {PortField::NewPortName, {"nom du port", "name of the port"}},
        {PortField::EditedPortName, {"nom du port", "name of the port"}},
    };
    // A linear search; a field listed twice would take its first row.
    for (const Words& w : kWords) {
        if (w.field == field) {
            return w.words.in(language);
        }
    }
    return QString::fromUtf8(portFieldInfo(field).control.data(),
                             static_cast<qsizetype>(portFieldInfo(field).control.size()));
}

// Tells which list the user must pick from, looked up by the exact, case-sensitive object name of
// the combo box. Several combos share a text. An unknown name falls back to the first row, the
// timezone text, so a message is always returned.
MessageRequest listProblemMessage(const PortMessageContext& context, const QString& comboName) {
    struct ListText {
        const char* combo;
        TextPair text;
    };
    static constexpr ListText kLists[] = {
        {"Combo5",
         {"Veuillez sélectionner un fuseau horaire valide dans la liste !",
          "Please select the timezone in the list !"}},
        {"Combo6",
         {"Veuillez sélectionner un fuseau horaire valide dans la liste !",
          "Please select the timezone in the list !"}},
        {"Combo2",
         {"Veuillez sélectionner la valeur des degrés de latitude dans la liste !",
          "Please select the latitude (degrees) !"}},
        {"Combo7",
         {"Veuillez sélectionner la valeur des minutes de latitude dans la liste !",
          "Please select the latitude (minutes) !"}},
        {"Combo3",
         {"Veuillez sélectionner le signe de la latitude (Nord ou Sud) dans la liste !",
          "Please select the hemisphere (North or South) !"}},
        {"Combo8",
         {"Veuillez sélectionner la valeur des degrés de longitude dans la liste !",
          "Please select the longitude (degrees) !"}},
        {"Combo9",
         {"Veuillez sélectionner la valeur des minutes de longitude dans la liste !",
          "Please select the longitude (minutes) !"}},
        {"Combo4",
         {"Veuillez sélectionner le signe de la longitude (Est ou Ouest) dans la liste !",
          "Please, select the sign of the longitude (East or West) !"}},
        {"Combo11",
         {"Veuillez effectuer une sélection valide dans la liste !",
          "Please select the fiability in the list !"}},
        {"Combo1",
         {"Veuillez sélectionner un port dans la liste !",
          "Please select the reference station !"}},
        {"Combo10",
         {"Veuillez sélectionner un port dans la liste !",
          "Please select the reference station !"}},
    };
    for (const ListText& list : kLists) {
        if (comboName == QLatin1String(list.combo)) {
            return box(context, list.text.in(context.language));
        }
    }
    return box(context, kLists[0].text.in(context.language));
}

// Shown when no kind of port (main, or subordinate by the French or foreign method) was chosen.
MessageRequest kindProblemMessage(const PortMessageContext& context) {
    static constexpr TextPair kText = {
        "Veuillez choisir le type du port : port principal, ou port rattaché par la méthode "
        "française ou étrangère !",
        "Please choose the kind of station: main station, or subordinate station by the French or "
        "the foreign method !"};
    return box(context, kText.in(context.language));
}

// Tells which value of a record could not be stored, found by the record field's name. The words
// start as the raw field name, so an unknown field is still named in the message, just
// untranslated. A matching row replaces them, and since the loop does not stop, the last matching
// row would win if a name were listed twice.
MessageRequest valueBeyondLimitsMessage(const PortMessageContext& context,
                                        std::string_view recordField) {
    struct FieldWords {
        std::string_view field;
        TextPair words;
    };
    static constexpr FieldWords kFields[] = {
        {"StandardZone", {"le fuseau horaire", "the timezone"}},
        {"DisplayZone", {"le fuseau horaire", "the timezone"}},
        {"ConstituentZone",
         {"le fuseau horaire des constantes harmoniques",
          "the timezone of the harmonic constants"}},
        {"Latitude", {"la latitude", "the latitude"}},
        {"Longitude", {"la longitude", "the longitude"}},
        {"HighWaterTimeDifference",
         {"la correction d'heure de la pleine mer", "the high water time difference"}},
        {"HighWaterHeightOffset",
         {"la correction de hauteur de la pleine mer", "the high water height offset"}},
        {"HighWaterHeightRatio",
         {"le multiplieur de la pleine mer", "the high water height multiplier"}},
        {"LowWaterTimeDifference",
         {"la correction d'heure de la basse mer", "the low water time difference"}},
        {"LowWaterHeightOffset",
         {"la correction de hauteur de la basse mer", "the low water height offset"}},
        {"LowWaterHeightRatio",
         {"le multiplieur de la basse mer", "the low water height multiplier"}},
        {"HighWaterTimeSpring",
         {"la correction d'heure de la pleine mer de vive-eau",
          "the high water time correction at spring tide"}},
        {"HighWaterTimeNeap",
         {"la correction d'heure de la pleine mer de morte-eau",
          "the high water time correction at neap tide"}},
        {"HighWaterHeightSpring",
         {"la correction de hauteur de la pleine mer de vive-eau",
          "the high water height correction at spring tide"}},
        {"HighWaterHeightNeap",
         {"la correction de hauteur de la pleine mer de morte-eau",
          "the high water height correction at neap tide"}},
        {"LowWaterTimeSpring",
         {"la correction d'heure de la basse mer de vive-eau",
          "the low water time correction at spring tide"}},
        {"LowWaterTimeNeap",
         {"la correction d'heure de la basse mer de morte-eau",
          "the low water time correction at neap tide"}},
        {"LowWaterHeightSpring",
         {"la correction de hauteur de la basse mer de vive-eau",
          "the low water height correction at spring tide"}},
        {"LowWaterHeightNeap",
         {"la correction de hauteur de la basse mer de morte-eau",
          "the low water height correction at neap tide"}},
        {"Z0", {"le niveau moyen Zo", "the mean level Zo"}},
        {"Amplitude", {"l'amplitude d'une onde", "the amplitude of a constituent"}},
        {"Phase", {"la situation d'une onde", "the phase of a constituent"}},
    };
    static constexpr TextPair kText = {
        "La valeur de %1 dépasse les limites qu'un port peut enregistrer. Rien n'a été "
        "enregistré : corrigez-la, puis enregistrez de nouveau.",
        "The value of %1 is beyond the limits a station can hold. Nothing was saved: correct it, "
        "then save again."};
    QString words =
        QString::fromUtf8(recordField.data(), static_cast<qsizetype>(recordField.size()));
    for (const FieldWords& row : kFields) {
        if (row.field == recordField) {
            words = row.words.in(context.language);
        }
    }
    return box(context, kText.in(context.language).arg(words));
}

// Asks whether an existing port of the same name should be replaced. The first sentence depends on
// the operation. A new port describes the existing one by kind and database. A rename quotes the
// new name. A copy uses a plain sentence. The question follows after a blank line.
MessageRequest replaceQuestion(const PortMessageContext& context, PortSaveOperation operation,
                               const PortListEntry& existing, const QString& newName) {
    static constexpr TextPair kQuestion = {
        "Voulez-vous remplacer le port existant (Ok) ou annuler l'opération en cours (Annuler)?",
        "Do you want to replace the existing station (OK) or cancel the current operation "
        "(Cancel)?"};
    static constexpr TextPair kExistsIn = {"Il existe déjà un %1 portant ce nom dans la %2 ! ",
                                           "There is already a %1 carrying this name in the %2 ! "};
    static constexpr TextPair kMain = {"port principal", "main station"};
    static constexpr TextPair kSubordinate = {"port rattaché", "subordinate station"};
    static constexpr TextPair kDatabases[] = {
        {"base de donnée 'Zephrune'", "'Zephrune' database"},
        {"base de données 'Wxtide32'", "'Wxtide32' database"},
        {"base de données personelle", "owner database"},
        {"base de données 'Oremill'", "'Oremill' database"},
    };
    static constexpr TextPair kRename = {
        "Vous essayez de renommer le port en cours d'édition %1.\n\nIl existe déjà un port "
        "portant ce nom ! ",
        "You try to rename the station %1.\n\nThere is already a station carrying this name ! "};
    static constexpr TextPair kExists = {"Il existe déjà un port portant ce nom ! ",
                                         "There is already a station carrying this name ! "};
    const Language language = context.language;
    QString first;
    if (operation == PortSaveOperation::NewPort) {
        // Database numbers 1 to 4 have fixed words, taken from kDatabases[db - 1], so 1 gives the
        // first row. Any other number shows the entry's own database name as stored. Any kind
        // other than Main is called a subordinate station.
        const int db = static_cast<int>(existing.database);
        const QString dbText = db >= 1 && db <= 4 ? kDatabases[db - 1].in(language)
                                                  : QString::fromStdString(existing.databaseName);
        first = kExistsIn.in(language).arg(
            (existing.kind == PortRecordKind::Main ? kMain : kSubordinate).in(language), dbText);
    } else if (operation == PortSaveOperation::Edit) {
        first = kRename.in(language).arg(newName.trimmed());
    } else {
        first = kExists.in(language);
    }
    MessageRequest request =
        box(context, first + kParagraph + kQuestion.in(language), MessageButtons::OkCancel);
    request.defaultAnswer = MessageAnswer::Cancel; // Enter replaces nothing
    return request;
}

// Refuses to save a port that comes from a database that cannot be changed. It names that database
// and the port, then says the operation is cancelled.
MessageRequest readOnlySaveRefusal(const PortMessageContext& context, const PortListEntry& port) {
    static constexpr TextPair kText = {
        "Il n'est pas possible de modifier les bases de données de '%1', d'où est issu %2.",
        "It is not possible to change the '%1' database where is stored %2."};
    return box(context, paragraphs({kText.in(context.language)
                                        .arg(databaseDisplayName(port.database, context.language),
                                             name(port.name)),
                                    kCancelled.in(context.language)}));
}

// Asked when the chosen reference is itself attached to another port. %1 is the chosen reference,
// %2 its own reference, and %3 the port being saved, all trimmed. OK goes on and Cancel stops; no
// default answer is set here.
MessageRequest subordinateReferenceQuestion(const PortMessageContext& context,
                                            const PortListEntry& reference,
                                            const QString& portName) {
    static constexpr TextPair kText = {
        "%1 est en réalité un port secondaire rattaché à %2.\n\nLe logiciel peut rattacher %3 à "
        "ce dernier port en calculant les corrections résultantes.\n\nDésirez-vous poursuivre ou "
        "annuler l'opération ?",
        "%1 is subordinated to %2.\n\nThe software can subordinate %3 to this station by "
        "computing the resulting corrections.\n\nDo you want to to continue or cancel the "
        "operation ?"};
    return box(context,
               kText.in(context.language)
                   .arg(name(reference.name), name(reference.referenceName), portName.trimmed()),
               MessageButtons::OkCancel);
}

// Refuses a reference that leads back to the port itself. For AttachedToThePort, a first paragraph
// says which port the chosen reference is attached to. For any other case, the empty prefix is
// dropped by paragraphs(), so the message starts with the refusal.
MessageRequest selfReferenceRefusal(const PortMessageContext& context, SelfReference problem,
                                    const PortListEntry& reference) {
    static constexpr TextPair kPrefix = {"%1 est en fait un port secondaire rattaché à %2.",
                                         "%1 is subordinated to %2."};
    static constexpr TextPair kText = {
        "On ne peut pas rattacher un port à lui-même !\n\nVeuillez sélectionner un autre port de "
        "référence.",
        "A station cannot be subordinated to itself !\n\nPlease select another reference "
        "station."};
    const QString prefix =
        problem == SelfReference::AttachedToThePort
            ? kPrefix.in(context.language).arg(name(reference.name), name(reference.referenceName))
            : QString();
    return box(context, paragraphs({prefix, kText.in(context.language)}));
}

// Refuses a reference port for the French method. `ref` is the chosen reference and `main` the
// port it is attached to; both are equal when it is a main port.
MessageRequest frenchReferenceRefusal(const PortMessageContext& context,
                                      FrenchReferenceVerdict verdict,
                                      const PortListEntry& reference, const QString& subject) {
    const Language language = context.language;
    const QString ref = name(reference.name);
    const QString main = name(reference.referenceName);
    // The indirect explanation is kept only when the chosen port is attached elsewhere. For
    // example, reference "X" attached to "Y" gives an intro naming Y as the port to which X is
    // subordinated, while a main port "Y" has `ref` equal to `main` and no intro.
    const QString intro = ref != main ? kIndirectIntro.in(language).arg(main, ref) : QString();
    // For a multiplier that is not one, the message has three paragraphs, and the rule names the
    // chosen reference `ref`.
    if (verdict == FrenchReferenceVerdict::MultiplierNotOne) {
        return box(context,
                   paragraphs({kIndirectIntroMultiplier.in(language).arg(main, ref),
                               kMultiplierRule.in(language).arg(ref), kChooseOther.in(language)}));
    }
    // Any other verdict is told as a tide that is not semi-diurnal at `main`, the port actually
    // used as reference, for the trimmed subject port.
    return box(context, paragraphs({intro, kSemiDiurnalRule.in(language),
                                    kNotSemiDiurnal.in(language).arg(main, subject.trimmed()),
                                    kChooseOther.in(language)}));
}

// Tells that the reference port could not be read, so no corrections can be computed. The second
// placeholder takes a short reason built by errorReasonText(). Unreadable files and bad values
// have their own words, and any other code, not-found included, reads "reference not found". Both
// rows keep the detail as it is, so it stays a path. File refusal codes get the shared file
// wording.
MessageRequest referenceNotFoundMessage(const PortMessageContext& context, const QString& reference,
                                        ErrorCode error, const std::string& detail) {
    static constexpr TextPair kText = {
        "Le port de référence %1 ne peut pas être lu dans les fichiers des ports (%2).\n\nLes "
        "corrections ne peuvent donc pas être calculées. Choisissez un autre port de référence, "
        "ou supprimez ce port de la liste.",
        "The reference station %1 cannot be read from the port files (%2).\n\nThe corrections "
        "therefore cannot be computed. Choose another reference station, or delete this station "
        "from the list."};
    static constexpr TextPair kNotFound = {"référence introuvable : %1", "reference not found: %1"};
    static constexpr TextPair kUnreadable = {"fichier illisible : %1", "file unreadable: %1"};
    static constexpr TextPair kDamaged = {"valeur hors limites dans %1",
                                          "value out of range in %1"};
    const Language language = context.language;
    const QString reason = errorReasonText(
        {{ErrorCode::FileUnreadable, kUnreadable, false}, {ErrorCode::BadValue, kDamaged, false}},
        kNotFound, error, QString::fromStdString(detail).trimmed(), language);
    return box(context, kText.in(language).arg(reference.trimmed(), reason));
}

// Refuses a port attached to the port being saved, because the French method would no longer hold
// for it. `reference` and `referenceMain` describe the chain above the saved port, and the intro
// is shown only when `reference` is given and differs from its main port after trimming. `saved`
// and `attached` are put in the text as given, without trimming.
MessageRequest attachedFrenchRefusal(const PortMessageContext& context,
                                     AttachedFrenchVerdict verdict, const QString& attached,
                                     const QString& saved, const QString& reference,
                                     const QString& referenceMain) {
    const Language language = context.language;
    const QString intro =
        !reference.isEmpty() && reference.trimmed() != referenceMain.trimmed()
            ? kIndirectIntro.in(language).arg(referenceMain.trimmed(), reference.trimmed())
            : QString();
    switch (verdict) {
    // This case has no intro, because the failing tide is the saved port's own.
    case AttachedFrenchVerdict::SavedNotSemiDiurnal:
        return box(context, paragraphs({kSemiDiurnalRule.in(language),
                                        kNotSemiDiurnal.in(language).arg(saved, attached),
                                        kChooseOther.in(language)}));
    case AttachedFrenchVerdict::SavedMultiplierNotOne:
        return box(context, paragraphs({intro,
                                        kMultiplierRule.in(language).arg(saved) + QLatin1Char(' ') +
                                            kMultiplierFor.in(language).arg(saved, attached),
                                        kChooseOther.in(language)}));
    // The multiplier rule names `reference`, the port whose multiplier is not one.
    case AttachedFrenchVerdict::ReferenceMultiplierNotOne:
        return box(context,
                   paragraphs({intro,
                               kMultiplierRule.in(language).arg(reference) + QLatin1Char(' ') +
                                   kMultiplierFor.in(language).arg(reference, attached),
                               kChooseOther.in(language)}));
    // ReferenceNotSemiDiurnal, Accepted and any value not listed all give the not-semi-diurnal
    // text, naming `referenceMain` untrimmed.
    case AttachedFrenchVerdict::ReferenceNotSemiDiurnal:
    case AttachedFrenchVerdict::Accepted:
        break;
    }
    return box(context, paragraphs({intro, kSemiDiurnalRule.in(language),
                                    kNotSemiDiurnal.in(language).arg(referenceMain, attached),
                                    kChooseOther.in(language)}));
}

// Refuses a change that would touch an attached port stored in a database that cannot be changed.
// The first paragraph names the attached port, its database and its main port, and the deletion
// dialog has its own English wording. The last paragraph is derived from the dialog and operation.
// A new port or a copy outside the deletion dialog asks for another name. An edit or a deletion
// says the operation is cancelled.
MessageRequest attachedReadOnlyRefusal(const PortMessageContext& context, AttachedDialogKind dialog,
                                       PortSaveOperation operation, const PortListEntry& attached,
                                       const QString& mainName) {
    static constexpr TextPair kFirst = {
        "%1 est issu de la base de données de %2. Il s'agit d'un port secondaire rattaché à %3.",
        "%1 is stored in the %2 database. This is a station subordinated to %3."};
    static constexpr TextPair kFirstDeletion = {
        "%1 est issu de la base de données de %2. Il s'agit d'un port secondaire rattaché à %3.",
        "%1 is stored in the %2 database. This station is subordinated to %3."};
    static constexpr TextPair kSecond = {
        "Il n'est pas possible de modifier les données provenant de %1.",
        "It is not possible to modify the %1 database."};
    const Language language = context.language;
    const QString db = databaseDisplayName(attached.database, context.language);
    const bool deletion = dialog == AttachedDialogKind::Deletion;
    const bool newPort = !deletion && operation != PortSaveOperation::Edit;
    return box(context, paragraphs({(deletion ? kFirstDeletion : kFirst)
                                        .in(language)
                                        .arg(name(attached.name), db, mainName.trimmed()),
                                    kSecond.in(language).arg(db),
                                    (newPort ? kOtherName : kCancelled).in(language)}));
}

// Tells why saving or deleting a port failed, and whether the port files were kept as they were.
// `deletion` only chooses the first sentence, and `cause` is read only for FileUnwritable. In all
// cases the first paragraph says the save or deletion failed.
MessageRequest portFilesFailureMessage(const PortMessageContext& context, ErrorCode error,
                                       const std::string& detail, bool deletion,
                                       SystemCause cause) {
    static constexpr TextPair kSaveFailed = {"Le port n'a pas pu être enregistré.",
                                             "The station could not be saved."};
    static constexpr TextPair kDeleteFailed = {"Le port n'a pas pu être supprimé.",
                                               "The station could not be deleted."};
    static constexpr TextPair kUnreadable = {"Le fichier %1 ne peut pas être lu.",
                                             "The file %1 cannot be read."};
    static constexpr TextPair kAttachedMissing = {
        "%1, rattaché à ce port, est absent de son fichier : il ne peut pas suivre la "
        "modification. Supprimez-le ou rétablissez-le, puis enregistrez de nouveau.",
        "%1, subordinated to this station, is missing from its file: it cannot follow the "
        "change. Delete or restore it, then save again."};
    static constexpr TextPair kAttachedValues = {
        "Les corrections de %1, rattaché à ce port, ne peuvent pas être recalculées (un "
        "multiplieur nul ou des valeurs hors limites).",
        "The corrections of %1, subordinated to this station, cannot be computed again (a "
        "multiplier of zero or values out of range)."};
    static constexpr TextPair kFull = {"La liste des ports est pleine.",
                                       "The station list is full."};
    static constexpr TextPair kOther = {"Erreur : %1.", "Error: %1."};
    static constexpr TextPair kUnchanged = {
        "Les fichiers des ports sont restés tels qu'ils étaient.",
        "The port files were left as they were."};
    static constexpr TextPair kLeftChanged = {
        "ATTENTION : le fichier %1 n'a pas pu être remis dans son état précédent. Vérifiez les "
        "fichiers des ports avant de poursuivre.",
        "WARNING: the file %1 could not be put back as it was. Check the port files before "
        "going on."};
    const Language language = context.language;
    const QString what = QString::fromStdString(detail);
    // When the files could not be put back, the message has a critical icon and warns that the
    // file named by `detail` may be changed. It leaves out the closing sentence saying the files
    // are unchanged, since that would be false.
    if (error == ErrorCode::RollbackFailed) {
        return box(context,
                   paragraphs({(deletion ? kDeleteFailed : kSaveFailed).in(language),
                               kLeftChanged.in(language).arg(what)}),
                   MessageButtons::Ok, MessageIcon::Critical);
    }
    // A pending change or the program closing uses the shared texts for those cases, with no
    // reason paragraph and no closing sentence.
    if (error == ErrorCode::ChangePending) {
        return box(context, paragraphs({(deletion ? kDeleteFailed : kSaveFailed).in(language),
                                        pendingChangeText(language)}));
    }
    if (error == ErrorCode::ProgramEnding) {
        return box(context, paragraphs({(deletion ? kDeleteFailed : kSaveFailed).in(language),
                                        programEndingText(language)}));
    }
    // An unwritable file takes the shared wording with its system cause. Other codes go through
    // errorReasonText(). In this table, RecordNotFound and BadValue carry a port name and are
    // trimmed, unreadable files carry a path and are not. FileNotRegular and FileTooLarge take the
    // file refusal wording. Any other code reads "Error: <detail>.". For example, BadValue with "
    // X " says the corrections of X cannot be computed again.
    const QString reason =
        error == ErrorCode::FileUnwritable
            ? fileUnwritableText(language, cause, what)
            : errorReasonText({{ErrorCode::FileUnreadable, kUnreadable, false},
                               {ErrorCode::RecordNotFound, kAttachedMissing, true},
                               {ErrorCode::BadValue, kAttachedValues, true},
                               {ErrorCode::ListFull, kFull, false}},
                              kOther, error, what, language);
    return box(context, paragraphs({(deletion ? kDeleteFailed : kSaveFailed).in(language), reason,
                                    kUnchanged.in(language)}));
}

// Asks for confirmation before a port is deleted, with OK and Cancel buttons and the trimmed name.
MessageRequest deleteQuestion(const PortMessageContext& context, const QString& portName) {
    static constexpr TextPair kText = {
        "Vous êtes sur le point de supprimer %1. Cette suppression sera définitive.\n\nVoulez-vous "
        "poursuivre l'opération?",
        "You are about to delete %1 This operation is final and cannot be undone.\n\nDo you want "
        "to continue the operation?"};
    MessageRequest request =
        box(context, kText.in(context.language).arg(portName.trimmed()), MessageButtons::OkCancel);
    request.defaultAnswer = MessageAnswer::Cancel; // Enter deletes nothing
    return request;
}

// Refuses to delete a port that comes from a database that cannot be changed. It has three
// paragraphs: where the port comes from, that this database cannot be changed, and that the
// operation is cancelled.
MessageRequest readOnlyDeleteRefusal(const PortMessageContext& context, const PortListEntry& port) {
    static constexpr TextPair kFirst = {"%1 est issu de la base de données de %2.",
                                        "%1 is stored in the %2 database."};
    static constexpr TextPair kSecond = {
        "Il n'est pas possible de modifier les données provenant de %1.",
        "It is not possible to modify the %1 database."};
    const QString db = databaseDisplayName(port.database, context.language);
    return box(context,
               paragraphs({kFirst.in(context.language).arg(name(port.name), db),
                           kSecond.in(context.language).arg(db), kCancelled.in(context.language)}));
}

// Fills every label of the dialog that lists the ports attached to `mainName`. NewReference gives
// the reassignment texts, Deletion the deletion texts, and any other kind the change texts. The
// same three-way choice drives the heading, body, question and labels. The "&" in button labels
// marks the keyboard mnemonic letter.
AttachedDialogTexts attachedDialogTexts(Language language, AttachedDialogKind dialog,
                                        const QString& mainName) {
    static constexpr TextPair kWarning = {"ATTENTION!", "WARNING!"};
    static constexpr TextPair kImportant = {"ATTENTION!", "IMPORTANT NOTE!"};
    static constexpr TextPair kIsMain = {"%1 est un port principal.", "%1 is a main station."};
    static constexpr TextPair kIsReference = {"%1 est un port principal.",
                                              "%1 is a reference station."};
    static constexpr TextPair kChange = {
        "La modification de ce port entraînera donc celle des ports qui lui sont rattachés et "
        "dont le nom figure dans la liste suivante.",
        "The following stations are subordinated to it. Any change in %1 will cause change in "
        "these stations."};
    static constexpr TextPair kReassign = {
        "La modification de ce port entraînera donc la réaffectation des ports qui lui sont "
        "rattachés et dont le nom figure dans la liste suivante.",
        "The stations listed below are subordinated to it. Any change in the reference station "
        "will cause changes to these stations, the reference station will be the new one."};
    static constexpr TextPair kDelete = {
        "La suppression de ce port entraînera donc celle des ports qui lui sont rattachés et dont "
        "le nom figure dans la liste suivante.",
        "The following stations are subordinated to it. The deletion of %1 will cause the "
        "deletion of these stations."};
    static constexpr TextPair kConfirmChange = {"Confirmez-vous la modification ?",
                                                "Do you want to proceed anyway ?"};
    static constexpr TextPair kConfirmReassign = {"Confirmez-vous la modification ?",
                                                  "Do you want to proceed ?"};
    static constexpr TextPair kConfirmDelete = {"Confirmez-vous la suppression ?",
                                                "Do you want to proceed anyway ?"};
    static constexpr TextPair kConfirm = {"&Confirmer", "&Ok"};
    static constexpr TextPair kProceed = {"&Confirmer", "&Proceed"};
    static constexpr TextPair kGiveUp = {"&Renoncer", "&Cancel"};
    static constexpr TextPair kCancel = {"A&nnuler", "&Cancel"};
    static constexpr TextPair kHelp = {"&Aide", "&Help"};
    static constexpr TextPair kConfirmTip = {
        "Cliquez ici pour confirmer et poursuivre l'opération en cours", "Click here to proceed"};
    static constexpr TextPair kCancelTip = {"Cliquez ici pour interrompre l'opération en cours",
                                            "Click here to cancel"};
    static constexpr TextPair kHelpTip = {"Accès à l'aide en ligne", "Online Help"};
    static constexpr TextPair kListTip = {"Liste des ports rattachés à %1",
                                          "Station subordinated to %1"};
    static constexpr TextPair kListTipReference = {"Liste des ports rattachés à %1",
                                                   "Stations subordinated to %1"};
    const QString main = mainName.trimmed();
    AttachedDialogTexts texts;
    const bool reference = dialog == AttachedDialogKind::NewReference;
    const bool deletion = dialog == AttachedDialogKind::Deletion;
    const TextPair& body = reference ? kReassign : deletion ? kDelete : kChange;
    QString bodyText = body.in(language);
    // Only some English bodies name the main port with %1. The French bodies have no placeholder,
    // so they skip arg().
    if (bodyText.contains(QLatin1String("%1"))) {
        bodyText = bodyText.arg(main);
    }
    // The warning has four paragraphs. For example, in English with Deletion and main "X":
    // "WARNING!", "X is a main station.", the deletion body naming X, then "Do you want to proceed
    // anyway ?".
    texts.warning =
        paragraphs({(reference ? kImportant : kWarning).in(language),
                    (reference ? kIsReference : kIsMain).in(language).arg(main), bodyText,
                    (reference  ? kConfirmReassign
                     : deletion ? kConfirmDelete
                                : kConfirmChange)
                        .in(language)});
    texts.confirm = (reference ? kProceed : kConfirm).in(language);
    texts.cancel = (reference ? kCancel : kGiveUp).in(language);
    texts.help = kHelp.in(language);
    texts.confirmTip = kConfirmTip.in(language);
    texts.cancelTip = kCancelTip.in(language);
    texts.helpTip = kHelpTip.in(language);
    // The tooltip of the list names the trimmed main port; the reference dialog uses the English
    // plural form.
    texts.listTip = (reference ? kListTipReference : kListTip).in(language).arg(main);
    return texts;
}

// Text shown while a port is being deleted, with the port name trimmed; for example, "Deletion of
// X" in English.
QString deletionProgressText(Language language, const QString& portName) {
    static constexpr TextPair kText = {"Suppression de %1", "Deletion of %1"};
    return kText.in(language).arg(portName.trimmed());
}

} // namespace zephrune
