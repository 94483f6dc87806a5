/*
 * Gives CMainDoc its wxWidgets run-time class information, enabling creation through wxClassInfo.
 */
#include "plants/MainDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainDoc, CModelliDoc);
