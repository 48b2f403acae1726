#pragma once
// Everything the in-game screen asks of other subsystems, one narrow interface each, handed in
// at construction. The application wires the real ones; tests hand in their own fakes.
#include "adv/scene/backlog.h"
#include "adv/scene/channel_volumes.h"
#include "adv/scene/choice_saves.h"
#include "adv/scene/date_card.h"
#include "adv/scene/game_screens.h"
#include "adv/scene/movie_player.h"
#include "adv/scene/play_select.h"
#include "adv/scene/scene_effects.h"

struct GameMainSeams {
  ISceneEffects& effects;
  IBacklog& backlog;
  IChannelVolumes& volumes;
  IChoiceSaves& choiceSaves;
  IGameScreens& screens;
  IDateCard& dateCard;
  IMoviePlayer& movie;
  IPlaySelect& playSelect;
};
