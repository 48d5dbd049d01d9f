/*
 * Marks classes for export inside the library and import elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(KLEVCTRL_LIBRARY)
#define KLEVCTRL_EXPORT Q_DECL_EXPORT
#else
#define KLEVCTRL_EXPORT Q_DECL_IMPORT
#endif
