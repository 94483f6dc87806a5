#include "warehouse/MagazzinoView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMagazzinoView, CListView);
