// "RCONClientConnection.SendMessage": what a plugin sends on a connection is
// recorded with its id, type and UTF-8 body, and handed to the server's handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

// Matcher that needs all three fields to agree at once, so a message with the right body but a
// wrong id or type still fails the expectation.
auto Message(std::int32_t id, std::int32_t type, const std::string& body) {
  return AllOf(Field(&RconMessage::id, id), Field(&RconMessage::type, type), Field(&RconMessage::body, body));
}

class RconConnectionTest : public SimTest {
 protected:
  // `body` is UTF-8.
  static void Send(RCONClientConnection* connection, int id, int type, const char* body) {
    // The literal is UTF-8 and goes through FromStringUTF8, so the recorded body has to come back
    // as the same UTF-8 bytes, "°" included, for the matchers below to match.
    FString text = FString::FromStringUTF8(body);
    connection->SendMessageW(id, type, &text);
  }
};

TEST_F(RconConnectionTest, SentMessagesAreRecordedPerConnectionAndHandedToTheHandler) {
  RCONClientConnection* first = CreateRconConnection();
  RCONClientConnection* second = CreateRconConnection();
  std::vector<RconMessage> forwarded;
  // Only the first connection gets a handler, so the second's message shows up in its own record
  // but never in forwarded.
  SetRconMessageHandler(first, [&](const RconMessage& message) { forwarded.push_back(message); });

  Send(first, 7, 0, "Reloaded: 3 Ruzadars, 12°");
  Send(second, 8, 0, "other");
  EXPECT_THAT(RconMessages(first), ElementsAre(Message(7, 0, "Reloaded: 3 Ruzadars, 12°")));
  EXPECT_THAT(forwarded, ElementsAre(Message(7, 0, "Reloaded: 3 Ruzadars, 12°")));
  EXPECT_THAT(RconMessages(second), ElementsAre(Message(8, 0, "other")));

  ClearRconMessages(first);
  EXPECT_THAT(RconMessages(first), IsEmpty());
  DestroyRconConnection(second);
  // A destroyed connection is no longer known, so asking for its record throws instead of
  // returning an empty list.
  EXPECT_THROW(RconMessages(second), std::invalid_argument);
}

TEST_F(RconConnectionTest, OnlyTheNewestMessagesAreKeptWhileEveryOneIsHandedOn) {
  RCONClientConnection* connection = CreateRconConnection();
  std::size_t forwarded = 0;
  SetRconMessageHandler(connection, [&](const RconMessage&) { ++forwarded; });
  constexpr int kSent = 1000;
  // 1000 sends are meant to exceed kRconMessageHistory, so the record has to drop messages while
  // the handler still counts every one.
  for (int id = 1; id <= kSent; ++id) {
    Send(connection, id, 0, "BrackwaterKit: enabled");
  }
  EXPECT_EQ(forwarded, static_cast<std::size_t>(kSent));
  const std::vector<RconMessage> kept = RconMessages(connection);
  ASSERT_EQ(kept.size(), kRconMessageHistory);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Messages are kept oldest first: with a history of 100, kept[0] would be id 901 and kept[99]
    // id 1000.
    EXPECT_EQ(kept[i].id, kSent - static_cast<int>(kRconMessageHistory) + 1 + static_cast<int>(i));
  }
}

TEST_F(RconConnectionTest, SendingOnAClosedConnectionFailsLoudly) {
  RCONClientConnection* connection = CreateRconConnection();
  DestroyRconConnection(connection);
  // Sending on a closed connection throws runtime_error, while querying its record throws
  // invalid_argument.
  EXPECT_THROW(Send(connection, 1, 0, "late"), std::runtime_error);
}

}  // namespace
}  // namespace sim::testing
