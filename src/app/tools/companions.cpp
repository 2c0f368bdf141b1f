#include "app/tools/companions.h"

#include "app/update/maker_site.h"

namespace quavrel {

QUrl CompanionPage(const Companion& companion) { return MakerPage(QString::fromLatin1(companion.page)); }

}  // namespace quavrel
