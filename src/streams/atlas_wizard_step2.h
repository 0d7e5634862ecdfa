#pragma once

#include "engine/atlas_wizard_preview.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The second page of the atlas wizard (`Nouvel_Atlas_Courant2`, `EditionAtlas_Courant2`): the
// pictures of the 53 situations. The user browses folders for JPEG pictures, previews one (a click
// on it opens the zoom and centring dialog), adds it to the current situation, and ticks the
// situations the atlas will hold.
namespace zephrune {

struct AppState;
struct AtlasWizardSession;
class PictureBrowser;
class RunAfterEvent;
class PicturePreview;

class AtlasWizardStep2 : public QDialog {
    Q_OBJECT
public:
    AtlasWizardStep2(AppState& state, WindowServices services, AtlasWizardSession& session,
                     QWidget* parent);

    // What the first showing does: the ticks and the list of chosen maps from the charts.
    void activate();
    // The folder shown by the folder and picture lists (Dir1 change). A folder that cannot be
    // listed is told, and the lists keep the folder they show.
    void openFolder(const QString& folder);
    QString folder() const;
    // Makes picture `fileName` of the folder current and shows it (File1 click).
    void selectPicture(const QString& fileName);
    // Makes situation `index` (0..52) current (List1 click).
    void selectSituation(int index);
    // Ticks or unticks situation `index` as a click on its box does, a refusal told at once.
    void setTicked(int index, bool ticked);
    // The buttons' work; callable from tests.
    void addMap();   // Command1
    void previous(); // Command2
    void abandon();  // Command3, Escape
    // Whether a key waits for the event loop to run its question or page: the key handlers only
    // post them, so that no modal loop runs inside them.
    bool keyActionPending() const;
    // Whether a tick refused, a chosen map or a picture clicked in a list waits for the event loop
    // to be told or taken: the lists' handlers only post them (a tick itself is taken at once).
    bool listActionPending() const;
    void next(); // Command4
    // A press on the preview at (x, y) twips of the box (Picture2 click).
    void previewPressed(float x, float y);
    void retranslate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void fillSituations();
    void refreshChosen();
    void situationClicked();
    // Why a tick or a clearing of a situation's box was not taken: a message of the page and the
    // situation it names.
    struct TickRefusal {
        int message = 0;
        QString label;
    };
    // Takes the state of `item`'s box into the work (the charts and their work file) at once: the
    // work then holds what the box shows, or the box is set back to what the work holds and the
    // refusal is given back, to be told.
    std::optional<TickRefusal> takeTick(QListWidgetItem* item);
    void tellRefusal(const TickRefusal& refusal);
    // Tells the refusals of ticks that wait, in order.
    void tellRefusals();
    void chosenClicked();
    void paintPreview();
    // Lists `folder`, without a word when it cannot be listed (false, nothing changed).
    bool listFolder(const QString& folder);
    void tell(int message, const QString& label = {});
    bool askAbandon();
    bool save();

    AppState& m_state;
    WindowServices m_services;
    RunAfterEvent* m_keyAction = nullptr;   // the question asked for by a key
    RunAfterEvent* m_listAction = nullptr;  // a chosen map clicked, taken
    RunAfterEvent* m_refusalTold = nullptr; // the refusals of ticks, told
    std::vector<TickRefusal> m_untoldRefusals;
    AtlasWizardSession& m_session;
    QFrame* m_previewFrame = nullptr;       // Frame1
    QFrame* m_picturesFrame = nullptr;      // Frame2: the drive, folder and picture lists
    QFrame* m_titleFrame = nullptr;         // Frame3
    QFrame* m_situationFrame = nullptr;     // Frame4
    QFrame* m_selectedMapFrame = nullptr;   // Frame5
    QFrame* m_buttonsFrame = nullptr;       // Frame6
    QLabel* m_stepTitleLabel = nullptr;     // Label1
    QLabel* m_driveLabel = nullptr;         // Label2
    QLabel* m_folderLabel = nullptr;        // Label3
    QLabel* m_pictureListLabel = nullptr;   // Label4
    QLabel* m_selectedMapLabel = nullptr;   // Label5
    QLabel* m_picturesHintLabel = nullptr;  // Label6
    QLabel* m_previewLabel = nullptr;       // Label7
    QLabel* m_situationHintLabel = nullptr; // Label8
    PictureBrowser* m_pictureBrowser = nullptr;
    PicturePreview* m_mapPreview = nullptr;
    QListWidget* m_situationList = nullptr;
    QListWidget* m_selectedMapList = nullptr;
    QPushButton* m_addMapButton = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QImage m_picture;      // Picture1
    QString m_pictureName; // the file m_picture was read from; empty when none
    PreviewRect m_paint;
    bool m_listsReady = false;
    bool m_loaded = false;
};

} // namespace zephrune
