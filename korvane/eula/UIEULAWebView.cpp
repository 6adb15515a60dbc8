/*
 * Adds the page's resource name to the base screen's fields and hands its policy link to the
 * licence service.
 */
#include "korvane/eula/UIEULAWebView.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/eula/EULAUIService.h"

namespace Korvane::Core::EULA {

void UIEULAWebView::Describe(engine::Fields& f) {
  UIPolicyWebView::Describe(f);
  f("eulaLang", eulaLang);
}

void UIEULAWebView::OpenPolicyPage() {
  // OpenPolicyUrl is called on the concrete class; without that service the link does nothing.
  auto* service = dynamic_cast<EULAUIService*>(ServiceRegistry::instance().GetService<IEULAUIService>());
  if (service) service->OpenPolicyUrl();
}

}  // namespace Korvane::Core::EULA
