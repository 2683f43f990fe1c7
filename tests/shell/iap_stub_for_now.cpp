// TEMPORARY: stands in for the purchase manager until its sources are merged.
#include "shell/store/iap_manager.h"

void IAPManager::Purchase(const std::string&, const engine::Component&, PurchaseCallback callback) {
  if (callback) callback(nullptr, "");
}
std::string IAPManager::GetLocalizedPrice(const std::string&) { return "-"; }
