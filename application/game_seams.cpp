#include "application/game_seams.h"

#include "adv/script/game_data.h"
#include "application/game_app.h"

u32 CGameScreens::Ask(const char* text) {
  return m_Confirm.Ask(m_pApp->GetDraw()->GetBackSurface(), 1, text, 0), m_Confirm.GetAnswer();
}

bool CGameScreens::IsConfirmListed() { return m_pApp->GetTaskManager()->Contains(&m_Confirm) != 0; }

void CGameScreens::QueryQuit() { m_pApp->QueryQuit(); }

bool CGameScreens::IsStartedFromExtras() { return m_pApp->IsStartedFromExtras() != 0; }

CGameSeams::CGameSeams(CGameApp& app, CConfirmDialog& confirm)
    : NotBuiltYetPart("the extras tables, picture sequences, movies and system screen are"),
      m_Title(app, m_TitleScreens),
      m_Screens(confirm, m_NotBuiltYet.screens, m_Title) {}

GameMainSeams CGameSeams::Seams(ISceneEffects& effects, IChoiceSaves& choiceSaves,
                                IBacklog& backlog, IDateCard& dateCard) {
  GameMainSeams s = m_NotBuiltYet.Seams(backlog, dateCard);
  return {effects,   s.commands, backlog, m_Channels,  choiceSaves,
          m_Screens, dateCard,   s.movie, s.playSelect};
}

void CGameSeams::BindChannels(CGameData& data, CTaskManager* tasks, CMessageChain* chain,
                              CArcFile* bgm, CArcFile* se, CArcFile* voice) {
  m_Channels.Bind(tasks, chain, bgm, se, voice);
  m_Channels.Attach(data);
}

u32 CGameSeams::LoadExtrasTables() { return Say(), 1; }
u32 CGameSeams::LoadPictureSequences() { return Say(), 1; }
void CGameSeams::FreeExtrasTables() { Say(); }
void CGameSeams::FinishMovie(u32) { Say(); }
void CGameSeams::StoreSystemScreenSettings() { Say(); }
bool CGameSeams::MoviePlaying() { return false; }
