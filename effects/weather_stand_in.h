#pragma once
// The rain, snow and leaf effects until their classes are built: each names its class, takes
// the calls the script's weather commands make, and says once in the error log that it draws
// nothing.
#include <string>

#include "engine/error_log.h"
#include "platform/types.h"

class CWeatherStandIn {
 public:
  explicit CWeatherStandIn(const char* className) : m_strClass(className) {}

  template <class... Args>
  void Start(Args&&...) {
    Report();
  }
  void Stop() {}
  void SetCount(i32) { Report(); }
  void SetInterval(i32) { Report(); }
  void SetCameraPosition(float, float, float) { Report(); }
  void SetCameraDirection(i32, i32, i32) { Report(); }
  void SetWind(float, float, float) { Report(); }

 private:
  void Report() {
    if (m_bReported) return;
    m_bReported = true;
    g_ErrorLog.Printf("%s: not built yet; the weather is kept but not drawn", m_strClass.c_str());
  }

  std::string m_strClass;
  bool m_bReported = false;
};

using CRainEffect = CWeatherStandIn;
using CSnowEffect = CWeatherStandIn;
using CLeafEffect = CWeatherStandIn;
