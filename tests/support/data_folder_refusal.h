#pragma once

// What a start that cannot make or open its data folder is told, written out for the tests: the
// French line, then the English one, each after the program's name and the option or the
// variable that named the folder.
#include <QString>

namespace zephrune::testing {

// `origin`: "--data-dir", "ZEPHRUNE_DATA_DIR", or nothing for the user's application data folder;
// `there`: the folder stands but cannot be opened (else it cannot be made); the reasons are the
// system's, in each language.
inline QString dataFolderRefusal(const QString& origin, const QString& folder, bool there,
                                 const QString& frenchReason, const QString& englishReason) {
    const QString french = there ? QStringLiteral("Zephrune : %1le dossier de données « %2 » ne "
                                                  "peut pas être ouvert : %3.\n")
                                 : QStringLiteral("Zephrune : %1le dossier de données « %2 » ne "
                                                  "peut pas être créé : %3.\n");
    const QString english =
        there ? QStringLiteral("Zephrune: %1the data folder \"%2\" cannot be opened: %3.\n")
              : QStringLiteral("Zephrune: %1the data folder \"%2\" cannot be created: %3.\n");
    return french.arg(origin.isEmpty() ? QString() : origin + QStringLiteral(" : "), folder,
                      frenchReason) +
           english.arg(origin.isEmpty() ? QString() : origin + QStringLiteral(": "), folder,
                       englishReason);
}

} // namespace zephrune::testing
