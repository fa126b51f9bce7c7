#pragma once

#include "platform/page/Document.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace zrx::page {

// The one paint path of a document: the preview, the printer, PDF and PNG all draw through
// paintPage. Pages are counted from 1.

// Draws page `pageNumber` with the painter's unit being the twip and (0, 0) the paper's top-left
// corner. Draws nothing for a page that does not exist.
void paintPage(QPainter& painter, const Document& document, int pageNumber);

// The page as an image at `dotsPerInch`, white paper.
QImage renderPageImage(const Document& document, int pageNumber, double dotsPerInch);

// Writes pages first..last (last < 1: to the end) as one PDF file. The file is written under a
// temporary name and renamed over `path` only when complete, so a failure leaves an existing file
// as it was. Throws zrx::Failure when the file cannot be written or the range holds no page.
void writePdf(const Document& document, const QString& path, int firstPage = 1, int lastPage = 0);

// Prints pages first..last (last < 1: to the end) on `printer` as it is set up (a printer, or a
// PDF file when the printer has an output file name), in the document's orientation and on the
// document's paper. Throws zrx::Failure (number 482) when the printer refuses the job.
void printDocument(const Document& document, QPrinter& printer, int firstPage = 1, int lastPage = 0);

} // namespace zrx::page
