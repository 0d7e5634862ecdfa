/*
 * Gathers the viewer's texts as constexpr TextPair constants, French first and English second;
 * callers pick one with `.in(language)`. The header also declares the builders of the viewer's
 * messages. In button texts, `&` marks the Qt mnemonic letter. Tooltip texts that start with ", "
 * are fragments appended to another tip.
 */
#pragma once

#include "engine/language.h"
#include "engine/stream_tide.h"
#include "ui/text_pair.h"

#include <QString>
#include <QStringList>

// The texts of the atlas viewer `CourantsDeMaree`, of its zoom dialogs and of its full-screen view,
// in both languages.
namespace zephrune::viewer_texts {

// Window captions: " Courants de marée : " / " Tidal Stream : ", then the atlas, ". ", the zone.
inline constexpr TextPair kWindowTitle{" Courants de marée : ", " Tidal Stream : "};

// The paging row. retranslate gives these four texts to paging buttons 0 to 3, which
// connectSignals ties to steps -6, -1, +1 and +6. So "Previous Page" moves six slots back and
// "Next Image" one slot forward.
inline constexpr TextPair kPreviousPage{"<< Page &Précédente", "<< &Previous Page"};
inline constexpr TextPair kPreviousImage{"< &Image précédente", "< Previous &Image"};
inline constexpr TextPair kNextImage{"Image s&uivante >", "&Next Image >"};
inline constexpr TextPair kNextPage{"Page sui&vante >>", "Next Pa&ge >>"};
// The texts of the buttons clicked to reach showCurrentDate and chooseDate.
inline constexpr TextPair kCurrentDate{"Date &Actuelle", "&Current Date"};
inline constexpr TextPair kNewDate{"&Nouvelle Date", "New &Date"};
// The minimise button's text; its click calls showMinimized. The help text has no mnemonic letter.
inline constexpr TextPair kMinimise{"&Réduire la fenêtre", "&Minimize the window"};
inline constexpr TextPair kHelp{"Aide", "Help"};
inline constexpr TextPair kZoneLabel{"Fuseau horaire :", "Timezone :"};
// The caption of the zoom frame (Label3), placed before its two radio options.
inline constexpr TextPair kZoomLabel{"Zoom et centrage des cartes :", "Zoom and maps centering :"};
// The radio options Option1 and Option2; a click calls setLinkedZoom(true) or
// setLinkedZoom(false).
inline constexpr TextPair kLinked{"Liés", "Linked"};
inline constexpr TextPair kIndependent{"Indépendants", "Independents"};

// Tooltips set through ToolTipSetter in updateToolTips, which also gets preferences.toolTipsOn.
inline constexpr TextPair kZoneTip{"Sélectionnez ici le fuseau horaire",
                                   "Select here the timezone"};
inline constexpr TextPair kPreviousPageTip{
    "Cliquez ici pour afficher la page de cartes de courant précédente",
    "Click here to display the previous page"};
inline constexpr TextPair kPreviousImageTip{
    "Cliquez ici pour afficher la carte de courant précédente",
    "Click here to display the previous map"};
inline constexpr TextPair kNextImageTip{"Cliquez ici pour afficher la carte de courant suivante",
                                        "Click here to display the next map"};
inline constexpr TextPair kNextPageTip{
    "Cliquez ici pour afficher la page de cartes de courant suivante",
    "Click here to display the next page"};
inline constexpr TextPair kCurrentDateTip{
    "Cliquez ici pour commencer l'affichage à la date actuelle",
    "Click here to start the display from the current date"};
inline constexpr TextPair kNewDateTip{
    "Cliquez ici pour commencer l'affichage à une date quelconque",
    "Click here to start viewing from any date"};
inline constexpr TextPair kMinimiseTip{"Cliquez ici pour réduire la fenêtre",
                                       "Click here to minimize the window"};
inline constexpr TextPair kHelpTip{"Cliquez ici pour afficher l'aide de cette fenêtre",
                                   "Click here to show the help of this window"};
inline constexpr TextPair kLinkedTip{
    "Cliquez ici pour lier le zoom et le centrage des cartes de courant",
    "Click here to link stream maps zoom and centering"};
inline constexpr TextPair kIndependentTip{
    "Cliquez ici pour rendre indépendants les zooms et les centrages des cartes de courant",
    "Click here to make independent stream maps zoom and centering"};
// Describes what the slot boxes' handlers do: a left click or Enter calls showEnlarged, and a
// right click posts a zoom for that chart.
inline constexpr TextPair kSlotTip{
    "Clic gauche ou Entrée : vue agrandie de la carte; clic droit : contrôle du zoom et du "
    "centrage",
    "Left click or Enter : larger view; right click : zoom and centering"};
// The enlarged view's tip that matches its handlers: a left click or Enter posts the full-screen
// view, and Esc hides the view.
inline constexpr TextPair kEnlargedFullScreenTip{
    "Clic gauche ou Entrée : Vue plein écran, Esc : fermeture de la vue agrandie; clic droit : "
    "contrôle du zoom et du centrage",
    "Left click or Enter : Full screen, Esc : minimize the enlarged view; right click : zoom and "
    "centering"};
// The other enlarged-view tip, in which a left click, Enter and Esc all close the view.
inline constexpr TextPair kEnlargedCloseTip{
    "Clic gauche, Entrée ou Esc : fermeture de la vue agrandie; clic droit : contrôle du zoom et "
    "du centrage",
    "Left click, Enter or ESC: minimize the enlarged view; right click : zoom and centering"};
// Fragments appended to an enlarged-view tip. PgUp and PgDown move the view one position within
// 0..5, as the enlarged box's key handler does.
inline constexpr TextPair kEnlargedPreviousTip{", PgUp : Carte préc.", ", PgUp : Previous map"};
inline constexpr TextPair kEnlargedNextTip{", PgDown : Carte suiv.", ", PgDown : Next map"};

// The zoom dialogs.
inline constexpr TextPair kCentre{"&Centrer", "&Center"};
// The buttons of the zoom dialogs.
inline constexpr TextPair kZoomIn{"&Agrandir zoom", "&Zoom in"};
// Two separate pairs with the same wording: one for the viewer's zoom dialog and one for the
// full-screen view's.
inline constexpr TextPair kZoomOutViewer{"&Diminuer zoom", "Zoom &out"};
inline constexpr TextPair kZoomOutFullScreen{"&Diminuer zoom", "Zoom &out"};
inline constexpr TextPair kReset{"&Supprimer zoom et centrer carte",
                                 "&Reset zoom and map centering"};
// Back closes a dialog; the others open full screen or step to the neighbouring map.
inline constexpr TextPair kBack{"&Retour", "&Back"};
inline constexpr TextPair kFullScreen{"&Plein écran", "&Full screen"};
inline constexpr TextPair kPrevious{"< &Précédente", "< &Previous"};
inline constexpr TextPair kNext{"Sui&vante >", "&Next >"};
inline constexpr TextPair kEndFullScreen{"&Quitter le mode plein écran",
                                         "&End of full screen mode"};
// The zoom dialogs' tooltips, one for each button above.
inline constexpr TextPair kCentreTip{"Cliquez ici pour centrer la carte",
                                     "Click here to center the map"};
inline constexpr TextPair kZoomInTip{"Cliquez ici pour augmenter le zoom", "Click here to zoom in"};
inline constexpr TextPair kZoomOutTip{"Cliquez ici pour diminuer le zoom",
                                      "Click here to zoom out"};
inline constexpr TextPair kResetTip{
    "Cliquez ici pour centrer la carte et l'ajuster aux dimensions de la fenêtre",
    "Click here to reset zoom and map centering"};
inline constexpr TextPair kBackTip{"Cliquez ici pour fermer cette boîte de dialogue",
                                   "Click here to close this dialog box"};
inline constexpr TextPair kFullScreenTip{"Cliquez ici pour afficher la carte en plein écran",
                                         "Click here to display the map in full screen mode"};
inline constexpr TextPair kPreviousTip{"Cliquez ici pour afficher la carte précédente",
                                       "Click here to display the previous map"};
inline constexpr TextPair kNextTip{"Cliquez ici pour afficher la carte suivante",
                                   "Click here to display the next map"};
inline constexpr TextPair kEndFullScreenTip{"Cliquez ici pour quitter le mode plein écran",
                                            "Click here to quit the full screen mode"};
// The tip of the full-screen picture. The two fragments after it are appended for PgUp and PgDown,
// just as for the enlarged view.
inline constexpr TextPair kFullScreenPictureTip{
    "Clic gauche, Entrée ou Esc : sortie de l'affichage plein écran ; clic droit : contrôle du "
    "zoom et du centrage",
    "Left click, Enter or Esc : End of full screen mode ; right click : zoom and centering"};
inline constexpr TextPair kFullScreenPreviousTip{", PgUp : Carte précédente",
                                                 ", PgUp : Previous map"};
inline constexpr TextPair kFullScreenNextTip{", PgDown : Carte suivante", ", PgDown : Next map"};

// The messages of the viewer (paragraphs separated by an empty line).
QString corruptedAtlasMessage(Language language);
// The port name fills both %1 placeholders of the text.
QString missingReferencePortMessage(const QString& portName, Language language);
QString unreadableReferencePortMessage(const QString& portName, const QString& detail,
                                       Language language);
// The refusal or warning of a reference port; empty for an accepted one.
QString referencePortVerdictMessage(ReferencePortVerdict verdict, const QString& portName,
                                    Language language);
// The atlas name and the reason it could not be read.
QString unreadableAtlasMessage(const QString& atlasName, const QString& detail, Language language);
// The charts of a page that could not be read, each named (`fileNames`, in the order they were
// read); `otherChartsShown` when the page shows any other chart.
QString unreadableChartsMessage(const QStringList& fileNames, bool otherChartsShown,
                                Language language);

} // namespace zephrune::viewer_texts
