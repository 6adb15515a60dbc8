#pragma once

// Registers every component and record type that assets may name: each layer's registration
// function in turn.
void RegisterAssetTypes();
