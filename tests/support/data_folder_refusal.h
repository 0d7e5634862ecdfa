#pragma once

// What a start that cannot make or open its data folder, or its PDF folder, is told, written out
// for the tests: the French line, then the English one, each after the program's name and the
// option or the variable that named the folder.
#include <QString>

namespace zephrune::testing {

// `french` and `english` name the folder ("le dossier de données", "the data folder"); `origin`:
// the option or the variable, or nothing; `there`: the folder stands but cannot be opened (else it
// cannot be made); the reasons are the system's, in each language.
inline QString startFolderRefusal(const QString& french, const QString& english,
                                  const QString& origin, const QString& folder, bool there,
                                  const QString& frenchReason, const QString& englishReason) {
    const QString frenchLine =
        there ? QStringLiteral("Zephrune : %1%2 « %3 » ne peut pas être ouvert : %4.\n")
              : QStringLiteral("Zephrune : %1%2 « %3 » ne peut pas être créé : %4.\n");
    const QString englishLine =
        there ? QStringLiteral("Zephrune: %1%2 \"%3\" cannot be opened: %4.\n")
              : QStringLiteral("Zephrune: %1%2 \"%3\" cannot be created: %4.\n");
    return frenchLine.arg(origin.isEmpty() ? QString() : origin + QStringLiteral(" : "), french,
                          folder, frenchReason) +
           englishLine.arg(origin.isEmpty() ? QString() : origin + QStringLiteral(": "), english,
                           folder, englishReason);
}

// `origin`: "--data-dir", "ZEPHRUNE_DATA_DIR", or nothing for the user's application data folder.
inline QString dataFolderRefusal(const QString& origin, const QString& folder, bool there,
                                 const QString& frenchReason, const QString& englishReason) {
    return startFolderRefusal(QStringLiteral("le dossier de données"),
                              QStringLiteral("the data folder"), origin, folder, there,
                              frenchReason, englishReason);
}

// The folder of `--print-to-pdf`.
inline QString pdfFolderRefusal(const QString& folder, bool there, const QString& frenchReason,
                                const QString& englishReason) {
    return startFolderRefusal(QStringLiteral("le dossier PDF"), QStringLiteral("the PDF folder"),
                              QStringLiteral("--print-to-pdf"), folder, there, frenchReason,
                              englishReason);
}

} // namespace zephrune::testing
