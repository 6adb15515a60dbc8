/*
 * Asks Java's default Locale for its language code through a static call.
 */
#include "game/localization/RegionHelper.h"

#include "engine/platform/AndroidJavaClass.h"

std::string RegionHelper::GetLocaleIdentifier() {
  engine::AndroidJavaClass locale("java/util/Locale");
  return locale.CallStaticObject("getDefault").CallString("getLanguage");
}
