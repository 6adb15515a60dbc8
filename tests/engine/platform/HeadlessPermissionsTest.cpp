/*
 * Checks a permission service whose answers are set by the test and delivered by callback when the
 * engine runs a frame. One test takes each settled answer through a single request. The other
 * keeps two requests waiting and settles them separately, then grants everything and takes one
 * permission back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPermissions.h"

namespace {

using engine::HeadlessPermissions;
using Answer = HeadlessPermissions::Answer;

constexpr const char* kCamera = "android.permission.CAMERA";
constexpr const char* kMicrophone = "android.permission.RECORD_AUDIO";

// Turns the three callbacks into one ordered list, with a prefix that tells which of them ran. The
// callbacks capture this, so a recorder must outlive the requests it was passed to.
struct AnswerRecorder {
  std::vector<std::string> heard;
  engine::PermissionCallbacks Callbacks() {
    return {[this](const std::string& p) { heard.push_back("granted " + p); },
            [this](const std::string& p) { heard.push_back("denied " + p); },
            [this](const std::string& p) { heard.push_back("never " + p); }};
  }
};

TEST(HeadlessPermissions, AnswersInTheNextHostEventPhasePerTheAnswerSet) {
  struct Case {
    Answer answer;
    const char* heard;
  };
  for (const Case& c : {Case{Answer::Granted, "granted "}, Case{Answer::Denied, "denied "},
                        Case{Answer::DeniedForGood, "never "}}) {
    // A new engine, service and recorder for each answer, so nothing carries over from the case
    // before.
    engine::Engine engine;
    HeadlessPermissions permissions;
    AnswerRecorder r;
    permissions.Set(kCamera, c.answer);
    permissions.RequestUserPermission(kCamera, r.Callbacks());
    EXPECT_TRUE(r.heard.empty()) << "never from inside the request";
    engine.RunFrame();
    EXPECT_EQ(r.heard, std::vector<std::string>{c.heard + std::string(kCamera)});
    EXPECT_EQ(permissions.HasUserAuthorizedPermission(kCamera), c.answer == Answer::Granted);
  }
}

TEST(HeadlessPermissions, AskKeepsARequestWaitingUntilTheUserAnswers) {
  engine::Engine engine;
  HeadlessPermissions permissions;
  AnswerRecorder r;
  // No answer has been set for either permission, so this also shows that waiting is the default.
  permissions.RequestUserPermission(kCamera, r.Callbacks());
  permissions.RequestUserPermission(kMicrophone, r.Callbacks());
  engine.RunFrames(3);
  EXPECT_TRUE(r.heard.empty());
  EXPECT_EQ(permissions.waiting(), (std::vector<std::string>{kCamera, kMicrophone}));
  EXPECT_FALSE(permissions.HasUserAuthorizedPermission(kCamera));

  // Setting Ask explicitly leaves the camera request waiting, while the microphone's answer
  // settles only its own request.
  permissions.Set(kCamera, Answer::Ask);
  permissions.Set(kMicrophone, Answer::Denied);
  engine.RunFrame();
  EXPECT_EQ(r.heard, std::vector<std::string>{"denied " + std::string(kMicrophone)});
  EXPECT_EQ(permissions.waiting(), std::vector<std::string>{kCamera});

  // Settles the waiting camera request at the next frame. It also covers permissions that were
  // never named and replaces the microphone's earlier denial.
  permissions.GrantAll();
  engine.RunFrame();
  EXPECT_EQ(r.heard.back(), "granted " + std::string(kCamera));
  EXPECT_TRUE(permissions.waiting().empty());
  EXPECT_TRUE(permissions.HasUserAuthorizedPermission("android.permission.NEVER_NAMED"));
  EXPECT_TRUE(permissions.HasUserAuthorizedPermission(kMicrophone));

  // One permission taken back after all were granted.
  permissions.Set(kMicrophone, Answer::DeniedForGood);
  // The authorization changes at once, with no frame run in between; the callback of a new request
  // still waits for one.
  EXPECT_FALSE(permissions.HasUserAuthorizedPermission(kMicrophone));
  permissions.RequestUserPermission(kMicrophone, r.Callbacks());
  engine.RunFrame();
  EXPECT_EQ(r.heard.back(), "never " + std::string(kMicrophone));
}

}  // namespace
