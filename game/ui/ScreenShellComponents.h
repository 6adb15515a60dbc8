#pragma once

// Registers the screen shell's component types (UIManager, UIBase, UIActivity) with the
// component registry, so that scenes name them. Call once at start, like
// engine::RegisterEngineComponents.
void RegisterScreenShellComponents();
