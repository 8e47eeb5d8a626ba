/*
 * Builds the message text of ROM loading errors; Error::Text hands over to whichever detail type
 * its variant Detail holds.
 */
#include "assets/roms.h"

namespace assets {

std::string OpenError::Text() const { return Archive + ": " + Cause.Text; }

std::string MissingError::Text() const {
  std::string text = "missing ROM files:";
  for (const std::string& name : Missing) text += " " + name;
  return text;
}

std::string Error::Text() const {
  return std::visit([](const auto& detail) { return detail.Text(); }, Detail);
}

}  // namespace assets
