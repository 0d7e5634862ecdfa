#pragma once

#include "data/atlas_import.h"
#include "ui/window_services.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// `ImporteAtlasCourant`: chooses an atlas of another atlas root (another computer's "Cartes de
// courant" or "Tidal Stream Maps" folder, on a USB stick say) for the import. The folder lists
// accept as a source only a folder of one of those names other than the local root; the atlases of
// its catalogue are offered; the chosen one is analysed (data/atlas_import.h) and its charts are
// listed and previewed cropped. Import asks before an atlas of the same name is replaced (the
// replacement itself happens only once the copy succeeded), remembers the source folder and closes.
// Nothing is ever written to the source.
namespace zephrune {

struct AppState;
class PictureBrowser;
class PicturePreview;

class AtlasImportWindow : public QDialog {
    Q_OBJECT
public:
    AtlasImportWindow(AppState& state, WindowServices services, QString localRoot,
                      QWidget* parent = nullptr);

    // Opens `folder` in the folder list and runs the source test (Dir1 change).
    void openFolder(const QString& folder);
    QString folder() const;
    // The atlases offered (Combo1's items).
    QStringList offeredAtlases() const;
    // Chooses an atlas of the list and analyses it (Combo1 click).
    void chooseAtlas(const QString& name);
    // Shows chart `row` of the chart list (List1 click).
    void selectChart(int row);
    // The buttons' work; callable from tests.
    void importChosen(); // Command1
    void retranslate();

    // What the command takes when the window closed on Import.
    bool confirmed() const { return m_confirmed; }
    const ImportAnalysis& analysis() const { return m_analysis; }
    // The local atlas to replace (the user agreed), empty when none.
    const QString& replacedName() const { return m_replacedName; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void markInvalidFolder();
    void showChart(const ChartCatalogueEntry& chart);

    AppState& m_state;
    WindowServices m_services;
    QString m_localRoot;
    QFrame* m_sourceFrame = nullptr;        // Frame1: the drive and folder lists
    QFrame* m_previewFrame = nullptr;       // Frame2: the preview, reference port and chart list
    QFrame* m_atlasFrame = nullptr;         // Frame3: the atlases found
    QFrame* m_buttonsFrame = nullptr;       // Frame4
    QLabel* m_driveLabel = nullptr;         // Label1
    QLabel* m_folderLabel = nullptr;        // Label2
    QLabel* m_chartListLabel = nullptr;     // Label3
    QLabel* m_portNameLabel = nullptr;      // Label4: the chosen atlas's reference port
    QLabel* m_previewLabel = nullptr;       // Label5: the preview's caption, then the atlas name
    QLabel* m_referencePortLabel = nullptr; // Label6
    QLabel* m_atlasBoxLabel = nullptr;      // Label7
    PictureBrowser* m_pictureBrowser = nullptr;
    PicturePreview* m_chartPreview = nullptr;
    QComboBox* m_atlasBox = nullptr;
    QListWidget* m_chartList = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_source; // the accepted source root, empty while none
    ImportAnalysis m_analysis;
    bool m_analysed = false;
    bool m_confirmed = false;
    QString m_replacedName;
};

// Whether `path` reads as a picture (the import's picture check).
bool readableChartPicture(const QString& path);

} // namespace zephrune
