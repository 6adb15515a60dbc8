#pragma once

// Registers the pairing screen and its sub-screens with the component registry.
void RegisterBLEPairingComponents();
