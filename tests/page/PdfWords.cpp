/*
 * Runs poppler's pdftotext with -bbox on a PDF, parses its HTML-like output with one regular
 * expression into page sizes and positioned words in twips, and answers lookups over the collected
 * words. readPdf has to run first. The query methods only filter the flat words vector by page
 * number. readPdf sets that number from how many page tags it has seen so far, so each word
 * belongs to the most recent page tag.
 */
#include "PdfWords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zrx::test {

QVector<PdfWord> PdfContents::wordsOn(int page) const {
    QVector<PdfWord> result;
    for (const PdfWord& word : words)
        if (word.page == page)
            result.append(word);
    return result;
}

// Scans in stored order, so the first match is the first word pdftotext emitted for that page; a
// default PdfWord with empty text means no match, which callers test.
PdfWord PdfContents::find(int page, const QString& prefix) const {
    for (const PdfWord& word : words)
        if (word.page == page && word.text.startsWith(prefix))
            return word;
    return {};
}

QString PdfContents::pageText(int page) const {
    QStringList texts;
    for (const PdfWord& word : words)
        if (word.page == page)
            texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

// The tolerance is inclusive. Words are concatenated with no separator after sorting by left edge,
// so "B" at x 50 and "A" at x 100 give "BA".
QString PdfContents::lineText(int page, double topTwips, double toleranceTwips) const {
    QVector<PdfWord> line;
    for (const PdfWord& word : words)
        if (word.page == page && std::abs(word.yMinTwips - topTwips) <= toleranceTwips)
            line.append(word);
    std::sort(line.begin(), line.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.xMinTwips < b.xMinTwips; });
    QString text;
    for (const PdfWord& word : line)
        text += word.text;
    return text;
}

PdfContents readPdf(const QString& path) {
    QProcess process;
    // An output name of "-" makes pdftotext write to standard output, which is read below once the
    // process ends.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Waits at most 60 seconds; a timeout or a nonzero exit code throws, carrying pdftotext's
    // error output in the message.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error("pdftotext failed on " + path.toStdString() + ": " +
                                 process.readAllStandardError().toStdString());
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    PdfContents contents;
    // Static, so the pattern is compiled once. Each match is either a page tag (groups 1 and 2) or
    // a word (groups 3 to 7), never both.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        // Positions come in points and become twips by times 20; a page width of 595.5 points
        // becomes 11910 twips.
        if (!m.captured(1).isEmpty()) {
            contents.pageSizesTwips.append(
                QSizeF(m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20));
            continue;
        }
        PdfWord word;
        // The page tag is appended before its words, so the first page's words get 1; a word
        // before any page tag would get 0.
        word.page = contents.pageCount();
        word.xMinTwips = m.captured(3).toDouble() * 20;
        word.yMinTwips = m.captured(4).toDouble() * 20;
        word.xMaxTwips = m.captured(5).toDouble() * 20;
        word.yMaxTwips = m.captured(6).toDouble() * 20;
        // Word text arrives HTML-escaped; converting the fragment to plain text turns entities
        // such as &amp; back into characters.
        word.text = QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText();
        contents.words.append(word);
    }
    return contents;
}

} // namespace zrx::test
