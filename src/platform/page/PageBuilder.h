#pragma once

#include "platform/page/Document.h"
#include "platform/page/TableFormat.h"
#include "platform/page/TextMeasure.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace zrx::page {

// The page-description control: reports write a document through it, line by line and table row by
// table row, and it lays the output onto pages as it comes (twips throughout, fonts in points).
//
// Position: current x / current y, in twips from the top-left corner of the paper. A document
// starts with the position at the top-left margin corner. Output that would cross the bottom
// margin (page height - bottom margin) continues at the top margin of a new page.
//
// Alignment codes: 0 and 6 left, 1 and 7 centred between the margins, 2 and 8 flush with the right
// margin (other codes: the code modulo 3 in the same way). A single line of the paragraph or the
// place-text operation has its top at current y whatever the code. A table is placed horizontally
// by the code in force when it is added.
//
// Tables: addTable(format, header, body, ...) takes a format text (see parseTableFormat) and header
// and body texts whose rows end with the second table separator and whose fields are cut at the
// first. Every cell is ruled; a text wider than its column wraps inside the cell and the row grows.
// Rows that would cross the bottom margin go to a new page, where the header rows of the table are
// printed again first, with the header shading. A table wider than the space between the margins
// has its columns narrowed in proportion so that it fits (no column is lost off the paper).
//
// Shading values are colours in the 0x00BBGGRR form (65535 is yellow); kNoShade means none.
//
// Failures (output with no document started, a bad format text, an overlay on a page that does not
// exist) throw zrx::Failure; the document keeps what was laid out before the failing call.
//
// Needs a QGuiApplication (fonts are measured); the offscreen platform will do for headless use.
class PageBuilder {
public:
    static constexpr long kNoShade = -1;

    PageBuilder();

    // --- Document ------------------------------------------------------------------------------
    // Discards any previous document and starts page 1 on paper of the current orientation.
    void startDocument();
    // Closes the document and calls the end-of-document handler before it returns.
    void endDocument();
    bool isDocumentOpen() const { return open_; }
    // Called inside endDocument (the page frame is stamped here). The handler may use overlays.
    void setEndDocumentHandler(std::function<void(PageBuilder&)> handler) {
        endHandler_ = std::move(handler);
    }
    // Ends the current page; the next output starts at the top margin of a new page.
    void newPage();
    int pageCount() const { return doc_.pageCount(); }
    const Document& document() const { return doc_; }

    // --- Text ----------------------------------------------------------------------------------
    // The text as one line at the current position with the current font and alignment, then the
    // position moves to the left margin of the next line. A text wider than the space between the
    // margins wraps onto further lines rather than running off the paper.
    void paragraph(const QString& text);
    // The text at current x / current y with the current alignment; the position does not move.
    void placeText(const QString& text);

    int currentX() const { return x_; }
    void setCurrentX(int twips) { x_ = twips; }
    int currentY() const { return y_; }
    void setCurrentY(int twips) { y_ = twips; }

    QString fontName() const { return font_.family; }
    void setFontName(const QString& name) { font_.family = name; }
    double fontSize() const { return font_.sizePoints; }
    void setFontSize(double points);
    bool fontBold() const { return font_.bold; }
    void setFontBold(bool bold) { font_.bold = bold; }
    int textAlign() const { return align_; }
    void setTextAlign(int code) { align_ = code; }

    // Two characters: column (field) separator, then row separator. Throws for any other length.
    QString tableSeparators() const { return QString(colSep_) + rowSep_; }
    void setTableSeparators(const QString& separators);

    // --- Tables --------------------------------------------------------------------------------
    // Prints the rows of `body` as a table with the columns of `format` at the current position,
    // the body shading as cell background. Without `append` the header rows are printed first with
    // the header shading; with `append` the rows continue the table added just before (its header
    // is not printed again except at the top of a new page). The position moves below the table,
    // to the left margin.
    void addTable(const QString& format, const QString& header, const QString& body,
                  long headerShade = kNoShade, long bodyShade = kNoShade, bool append = false);

    // --- Page set-up ---------------------------------------------------------------------------
    // 0 portrait, 1 landscape: the pages of the next document.
    int orientation() const { return landscape_ ? 1 : 0; }
    void setOrientation(int orientation) { landscape_ = orientation == 1; }
    int marginLeft() const { return marginLeft_; }
    void setMarginLeft(int twips) { marginLeft_ = twips; }
    int marginRight() const { return marginRight_; }
    void setMarginRight(int twips) { marginRight_ = twips; }
    int marginTop() const { return marginTop_; }
    void setMarginTop(int twips) { marginTop_ = twips; }
    int marginBottom() const { return marginBottom_; }
    void setMarginBottom(int twips) { marginBottom_ = twips; }
    // The paper in the current orientation.
    int pageWidth() const;
    int pageHeight() const;
    // The paper, given in portrait; by default the default printer's paper, A4 without a printer.
    QSize paperSizeTwips() const { return paper_; }
    void setPaperSizeTwips(const QSize& portraitTwips) { paper_ = portraitTwips; }

    // --- Overlays and pictures -----------------------------------------------------------------
    // Further output goes onto the existing page `pageNumber` (from 1), with no page breaks, until
    // endOverlay.
    void startOverlay(int pageNumber);
    void endOverlay();
    bool inOverlay() const { return overlayPage_ > 0; }
    // The picture scaled into the rectangle from (x1, y1) to (x2, y2).
    void drawPicture(const QImage& picture, int x1Twips, int y1Twips, int x2Twips, int y2Twips);

private:
    struct TableState {
        QVector<TableColumn> columns;
        QVector<QStringList> headerRows;
        long headerShade = kNoShade;
        int leftTwips = 0;
        int lastPage = 0; // page (from 1) of the table's last row
    };

    Page& outputPage(); // the page output goes to; throws when there is none
    void requireOutput() const;
    void startPage();
    int currentFontIndex();
    int lineLeft(double widthTwips) const;
    void addTextLine(const QString& text, int xTwips, int topTwips);
    // Height of a row in the current font: its tallest cell after wrapping, plus the cell padding.
    int rowHeight(const TableState& table, const QStringList& cells);
    // Draws the row's ruled, shaded cells and texts at current y and moves below it.
    void placeRow(const TableState& table, const QStringList& cells, int heightTwips, long shade);
    void placeHeader(const TableState& table);
    int bodyBottom() const { return pageHeight() - marginBottom_; }

    Document doc_;
    TextMeasure measure_;
    std::function<void(PageBuilder&)> endHandler_;
    bool open_ = false;
    int current_ = 0;     // page being written (from 1); 0 = none
    int overlayPage_ = 0; // page of the overlay (from 1); 0 = none

    int x_ = 0;
    int y_ = 0;
    FontSetting font_{QStringLiteral("標楷體"), 10.0, false};
    int align_ = 6;
    QChar colSep_ = QLatin1Char('|');
    QChar rowSep_ = QLatin1Char(';');
    TableState table_;
    bool hasTable_ = false;
    QString parsedFormat_;
    QString parsedSeparators_;
    QVector<TableColumn> parsedColumns_;
    std::optional<QString> parsedHeader_;
    QVector<QStringList> parsedHeaderRows_;

    bool landscape_ = false;
    QSize paper_;
    int marginLeft_ = 720;
    int marginRight_ = 720;
    int marginTop_ = 1200;
    int marginBottom_ = 1000;
};

// The paper of the default printer in twips, portrait; A4 when there is no printer.
QSize defaultPaperSizeTwips();

} // namespace zrx::page
