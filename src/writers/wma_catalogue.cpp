// Placeholder until the WMA layer lands: no codecs.
#include "writers/wma_catalogue.h"

namespace quavrel {
bool WMACatalogue::Bind() { return false; }
void WMACatalogue::configwma(TConfig&) {}
void WMACatalogue::configwma3(int) {}
}  // namespace quavrel
