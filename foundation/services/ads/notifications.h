#pragma once
// Local notification facades. The game schedules no notifications: every operation does nothing,
// and nothing calls them.

#include <string>

#include "foundation/singleton/singleton.h"

class NotificationHandler : public com::qor::standards::Singleton<NotificationHandler> {
 public:
  void ScheduleForgeNotification(int /*_curForge*/) {}
  void DelayNotification() {}
};

class LocalNotifications {
 public:
  static void ShowNotification(const std::string& /*title*/, const std::string& /*message*/) {}
  // Answers -1: no notification was scheduled.
  static int ScheduleNotification(const std::string& /*title*/, const std::string& /*message*/, int /*seconds*/) {
    return -1;
  }
  static void CancelNotification(int /*notificationID*/) {}
  static void CancelAllNotifications() {}
};
