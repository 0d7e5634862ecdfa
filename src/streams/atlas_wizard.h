#pragma once

#include "data/atlas_build.h"
#include "data/atlas_root_hold.h"
#include "ui/window_services.h"

#include <QObject>
#include <QString>

#include <optional>

// The new-atlas and edit commands of the atlas menus (`NouveauSiteCarteCourant`,
// `EditionAtlasCourant(i)`) and the atlas import (`ImporteAtlas`): each checks the atlas root,
// runs its pages, writes the atlas (data/atlas_build.h: built complete under a hidden name, then
// swapped in; a failure changes nothing) and cleans the wizard's work folder up, whatever the
// outcome. After any change the atlas viewer closes (it loads the atlas afresh when next opened)
// and the atlas menus are refreshed.
namespace zephrune {

struct AppState;
class WindowShell;

class AtlasWizard : public QObject {
    Q_OBJECT
public:
    AtlasWizard(WindowShell& shell, AppState& state, WindowServices services,
                QObject* parent = nullptr);

    // The commands; true when an atlas was written.
    bool newAtlas();
    bool editAtlas(const QString& name);
    bool importAtlas();
    // Lists the complete atlas folder `name` of the root that the catalogue does not name
    // (findUnlistedAtlases): the edit wizard runs on it, the user chooses its reference port at
    // the first step, and the finish adds it to the catalogue. False when nothing was written.
    bool listUnlistedAtlas(const QString& name);

    // The file copy of the finishes and of the edit's start (tests make it fail).
    void setCopier(FileCopier copy) { m_copy = std::move(copy); }
    // The catalogue writer of the finishes (tests make it fail).
    void setReplacer(FileReplacer replace) { m_replace = std::move(replace); }

    // The atlas root of a command's work: its path, and its hold for as long as the command works
    // in it (pages open included); the root is let go when the hold ends.
    struct WorkRoot {
        QString path;
        std::optional<AtlasRootHold> hold;
    };
    // The atlas root when it is usable, held, after asking for one when none is (messages N1 to
    // N3 and the root dialog); an empty path and no hold when the command must stop.
    WorkRoot usableRoot(int helpTopic);
    // Tells why the catalogue of `root` cannot take the change (atlasCatalogueRefusal); true then.
    bool catalogueRefuses(const QString& root, int helpTopic, bool adding);

private:
    int runPages(struct AtlasWizardSession& session);
    bool runEdit(const QString& name, bool listed);
    bool writeAtlas(AtlasBuild build, int helpTopic, int& step);
    void afterChange();
    // Tells why the wizard's work could not start: the file in the way (FileInTheWay), or the
    // message of a failed copy.
    // Tells a step refused as it began, the program's end being asked (ui/file_refusal.h).
    void tellProgramEnding(int helpTopic);
    void showWorkRefusal(const Status& refusal, int helpTopic);
    // Sets aside what would keep the wizard's work from starting and is not proven its own
    // (setAsideAtlasWorkInTheWay, `chartNames` the pictures an edit copies), names each file set
    // aside and where it is now; false, told as a refusal, when one could not be set aside.
    bool setAsideWorkInTheWay(const QString& root, const QStringList& chartNames, int helpTopic);

    WindowShell& m_shell;
    AppState& m_state;
    WindowServices m_services;
    FileCopier m_copy = plainFileCopier();
    FileReplacer m_replace = atomicFileReplacer();
    // The reference port chosen last in this run of the program: preselected by the next new atlas.
    QString m_lastPortName;
};

// Installs the new, edit and import commands on the main window's menus; gives the wizard they
// run (the start's atlas root check offers its unlisted atlases to it).
AtlasWizard& installAtlasWizard(WindowShell& shell, AppState& state,
                                const WindowServices& services);

} // namespace zephrune
