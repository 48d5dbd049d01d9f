/*
 * Exports the library's symbols while FOLDVIEW_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(FOLDVIEW_LIBRARY)
#define FOLDVIEW_EXPORT Q_DECL_EXPORT
#else
#define FOLDVIEW_EXPORT Q_DECL_IMPORT
#endif
