#pragma once

// Registers the launch, home screen and dialog component types (UISplashMovie, UIHome,
// UIMainMenuButton, UIDialogConfirm, UIDialogEnterTime, UIDialogMessage,
// UIDialogPrankActivateTimer) with the component registry. Call once at start, with the other
// layers' registrations.
void RegisterLaunchAndDialogComponents();
