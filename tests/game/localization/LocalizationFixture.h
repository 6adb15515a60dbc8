#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"

// An engine with language records made in code and a localisation manager created on demand,
// after the test has set the phone's locale, system language and stored preferences.
class LocalizationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::DeleteAll();
    engine::SystemInfo::ClearOverrides();
    engine::SystemInfo::Override(engine::DeviceInfoField::Locale, "en-US");
    engine::SystemInfo::Override(engine::DeviceInfoField::Language, "English");
  }
  void TearDown() override {
    engine::SystemInfo::ClearOverrides();
    engine::PlayerPrefs::DeleteAll();
    LocalizationManager::onLocalize.RemoveAllListeners();
  }

  // A record named `name` whose ID_Yes and ID_No texts carry the name.
  LocalizationLanguage& AddLanguage(const std::string& name) {
    auto& language = *records.emplace_back(std::make_unique<LocalizationLanguage>());
    language.name = name;
    language.strings[LocalizationKeys::ID_Yes] = name + " yes";
    language.strings[LocalizationKeys::ID_No] = name + " no";
    return language;
  }

  // The manager on a node that is shown only once its languages are set, so that its creation
  // hook sees them.
  LocalizationManager& MakeManager() {
    engine::Node* node = engine.CreateNode("LocalizationManager");
    node->SetActive(false);
    auto* manager = node->AddComponent<LocalizationManager>();
    for (auto& r : records) manager->languages.push_back(r.get());
    node->SetActive(true);
    return *manager;
  }

  engine::Engine engine;
  std::vector<std::unique_ptr<LocalizationLanguage>> records;
};
