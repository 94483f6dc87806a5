// The images of articles in lists and combo boxes, 16 × 16 on a light grey mask, in the order
// the article combo boxes number them: 2 an article, 3 a variant, 4 "<Nessuno>", 6 a kit and
// 7 a variant of a kit; 0, 1 and 5 are a folder, an open folder and a service.
#pragma once

#include <memory>

class wxImageList;

enum ArticleImage { AIM_FOLDER = 0, AIM_FOLDER_OPEN = 1, AIM_ARTICLE = 2, AIM_VARIANT = 3, AIM_NONE = 4,
                    AIM_SERVICE = 5, AIM_KIT = 6, AIM_KIT_VARIANT = 7 };

std::unique_ptr<wxImageList> CreateArticleImages();
