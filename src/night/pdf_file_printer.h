#pragma once

#include "cards/printer.h"

#include <QString>

#include <memory>

namespace night {

// The printer's page operations into a PDF file the caller named, on the locale's paper (A4, or
// Letter where it is usual) with quarter-inch margins, one device unit a twip. The file appears
// only when endDocument() succeeds: it is written beside its place and renamed into it, so an
// unfinished or failed document leaves nothing behind.
std::unique_ptr<Printer> openPdfFile(const QString &path, const QString &title);

} // namespace night
