/*
 * Turns the outcome of an atlas name check into the title and text of a message box, in the user's
 * language. Each kind of problem has its own two-language text below, and the function picks one.
 * Where the text needs it, the function fills in a position or character taken from the check. A
 * name that passes gives an empty message, which callers can test before they show anything.
 */
#include "streams/atlas_name_messages.h"

#include "streams/atlas_wizard_texts.h"
#include "ui/text_pair.h"

namespace zephrune {

namespace {

// Each pair holds the French text first and the English second; `in(language)` picks one of them
// when the message is built.
constexpr TextPair kEmpty = {
    "La saisie dans ce champ est obligatoire ! \n\nVeuillez saisir le nom de la zone où sont "
    "cartographiés les courants de marée !",
    "This field is compulsory ! \n\nPlease seize the name of the area where are mapped the tidal "
    "currents !"};
// The 70 is part of the wording and is not taken from `check`, so a change of the allowed length
// must also be made in both texts here.
constexpr TextPair kTooLong = {
    "Le nom de la zone où sont cartographiés les courants de marée ne doit pas excéder 70 "
    "caractères ! \n\nVeuillez effectuer une saisie plus courte.",
    "The name of the area where are mapped the tidal currents cannot exceed 70 characters ! "
    "\n\nPlease enter a shorter name."};
constexpr TextPair kForbidden = {
    "Le programme s'apprête à créer un dossier ou seront contenues les cartes de courant.\n\nCe "
    "dossier portera le nom que vous venez de saisir. Or le nom d'un dossier ne peut contenir "
    "les caractères suivants : \\/:*?''<> ou |.\n\nVeuillez effectuer une saisie valide.",
    "The program will create the folder where are stored tidal stream maps.\n\nThis folder will "
    "carry the name which you have just seized. The name of a file cannot contain the following "
    "characters : \\/:*?''<> or |.\n\nPlease try another entry."};
// %1 is a 1-based position in the name, so the first character is told as position 1.
constexpr TextPair kControl = {
    "Le programme s'apprête à créer un dossier ou seront contenues les cartes de courant.\n\nCe "
    "dossier portera le nom que vous venez de saisir. Or ce nom contient un caractère de "
    "contrôle (tabulation, saut de ligne...) en position %1.\n\nVeuillez effectuer une saisie "
    "valide.",
    "The program will create the folder where are stored tidal stream maps.\n\nThis folder will "
    "carry the name which you have just seized, but the name holds a control character (tab, "
    "line break...) at position %1.\n\nPlease try another entry."};
// %1 receives the refused character itself, cut from the name, rather than its position.
constexpr TextPair kNotStorable = {
    "Le caractère « %1 » ne peut pas être enregistré dans le nom d'un atlas.\n\nVeuillez "
    "effectuer une saisie valide.",
    "The character \"%1\" cannot be stored in the name of an atlas.\n\nPlease try another "
    "entry."};
constexpr TextPair kDots = {
    "Le nom d'un atlas de courants de marée ne peut pas être « . » ou « .. », ni se terminer "
    "par un point ou un espace : le dossier de l'atlas porte ce nom.\n\nVeuillez modifier votre "
    "saisie.",
    "The name of a tidal stream atlas cannot be \".\" or \"..\", nor end with a dot or a space: "
    "the atlas folder carries this name.\n\nPlease try another entry."};
// The reserved name is quoted the same way in both languages.
constexpr TextPair kReserved = {
    "On ne peut appeler un atlas de courant de marée 'Dossier Temporaire' !\n\nVeuillez modifier "
    "votre saisie.",
    "A tidal stream atlas cannot be called 'Dossier Temporaire' !\n\nPlease try another entry."};
constexpr TextPair kTaken = {
    "Il existe déjà un atlas de courants de marée portant ce nom ! \n\nVeuillez modifier votre "
    "saisie.",
    "There is already a tidal currents atlas carrying this name ! \n\nPlease try another entry."};
} // namespace

// Returns {title, text}. Only the empty field uses the incomplete-entry title; every other refusal
// uses the invalid-entry title, and None gives both strings empty.
AtlasNameMessage atlasNameMessage(const AtlasNameCheck& check, Language language) {
    // Built once, before the switch, because almost every case shares it; for None and Empty it
    // goes unused.
    const QString invalid = kInvalidTitle.in(language);
    switch (check.problem) {
    case AtlasNameProblem::None:
        return {};
    case AtlasNameProblem::Empty:
        return {kIncompleteTitle.in(language), kEmpty.in(language)};
    case AtlasNameProblem::TooLong:
        return {invalid, kTooLong.in(language)};
    case AtlasNameProblem::ForbiddenCharacter:
        return {invalid, kForbidden.in(language)};
    case AtlasNameProblem::ControlCharacter:
        // `check.position` counts from 0, so a tab at index 3 is told as position 4.
        return {invalid, kControl.in(language).arg(check.position + 1)};
    case AtlasNameProblem::NotStorable:
        // When `check.character` is a high surrogate, two UTF-16 units are cut from
        // `check.position`, so that a character outside the Basic Multilingual Plane shows whole
        // rather than as half a pair. Any other character takes one unit; for example, a refused
        // character at index 5 gives mid(5, 1).
        return {invalid, kNotStorable.in(language).arg(check.name.mid(
                             check.position, check.character.isHighSurrogate() ? 2 : 1))};
    // Both problems share one text, which names the '.' and '..' case as well as the trailing dot
    // or space.
    case AtlasNameProblem::DotName:
    case AtlasNameProblem::TrailingDotOrBlank:
        return {invalid, kDots.in(language)};
    case AtlasNameProblem::ReservedName:
        return {invalid, kReserved.in(language)};
    case AtlasNameProblem::Taken:
        return {invalid, kTaken.in(language)};
    }
    // Reached only when `problem` holds a value that no case lists; it answers like None, with an
    // empty message.
    return {};
}

} // namespace zephrune
