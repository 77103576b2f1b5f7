#pragma once

#include "common/services.h"
#include "common/settings_files.h"

#include <QUrl>

#include <memory>

// The desktop's Translator: an HTTPS GET of a page of the translation host that the settings
// name (translation_host), sent as the "VBTagEdit" agent and never answered from a cache. Off
// while the settings name no host, or name something that is not a host.
std::unique_ptr<Translator> make_web_translator(const ProgramSettings& settings);
// The same for a given scheme and host ("https://host:port"); tests point it at a local server.
std::unique_ptr<Translator> make_web_translator_at(const QUrl& base);
