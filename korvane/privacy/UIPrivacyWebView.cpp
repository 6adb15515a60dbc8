/*
 * Describes the view's resource field and passes requests for the policy page to the privacy
 * service, which holds the address and the age rule.
 */
#include "korvane/privacy/UIPrivacyWebView.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/privacy/PrivacyUIService.h"

namespace Korvane::Core::Privacy {

void UIPrivacyWebView::Describe(engine::Fields& f) {
  UIPolicyWebView::Describe(f);
  f("privacyLang", privacyLang);
}

void UIPrivacyWebView::OpenPolicyPage() {
  // OpenPolicyUrl is called on the concrete class; any other implementation, or none, drops the
  // request silently.
  auto* service = dynamic_cast<PrivacyUIService*>(ServiceRegistry::instance().GetService<IPrivacyUIService>());
  if (service) service->OpenPolicyUrl();
}

}  // namespace Korvane::Core::Privacy
