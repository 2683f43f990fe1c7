#pragma once
// The news popup's template, registered at "PopupModals/PopupNews" where the popup service looks
// for it: a backdrop that keeps touches from the hub, the box with its title, the news text and
// the close button ("CloseButton"). The text label is "Body".

namespace shell {

// Registers the template in the current world. Call once per world, before the first news.
void RegisterNewsPopupTemplate();

}  // namespace shell
