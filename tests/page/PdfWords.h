#pragma once

#include <QSizeF>
#include <QString>
#include <QVector>

namespace zrx::test {

// A word of a PDF file as an independent reader (poppler's pdftotext) finds it; positions in
// twips from the top-left corner of its page.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    double xMinTwips = 0, yMinTwips = 0, xMaxTwips = 0, yMaxTwips = 0;
};

struct PdfContents {
    QVector<QSizeF> pageSizesTwips;
    QVector<PdfWord> words;

    int pageCount() const { return static_cast<int>(pageSizesTwips.size()); }
    QVector<PdfWord> wordsOn(int page) const;
    // The first word on the page that starts with `prefix`; an empty word when there is none.
    PdfWord find(int page, const QString& prefix) const;
    // The words of a page whose tops lie within `toleranceTwips` of `topTwips`, left to right,
    // joined without blanks (the reader splits a text where its font changes).
    QString lineText(int page, double topTwips, double toleranceTwips = 60) const;
    // All words of a page joined by blanks, in reading order.
    QString pageText(int page) const;
};

// Reads a PDF with pdftotext -bbox; throws std::runtime_error when the file cannot be read.
PdfContents readPdf(const QString& path);

} // namespace zrx::test
