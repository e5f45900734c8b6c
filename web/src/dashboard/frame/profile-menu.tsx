import { LogOut, Mail, MessageSquareText, Settings2, ShieldCheck, Wifi } from 'lucide-react';
import { useRef, useState } from 'react';
import type { Account } from '../../api/service-types';
import { useOutsidePress } from '../../ui/use-outside-press';
import { accountContactLine, accountDisplayName } from './account-display';

export interface ProfileMenuProps {
  account: Account;
  dataStatusLabel: string;
  onFeedback: () => void;
  onLogout: () => void;
}

export function ProfileMenu({ account, dataStatusLabel, onFeedback, onLogout }: ProfileMenuProps) {
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  useOutsidePress([menu], open, () => setOpen(false));

  return (
    <div className="profile-menu" ref={menu}>
      <button
        type="button"
        className="settings-button"
        title="设置与个人中心"
        aria-label="设置与个人中心"
        aria-expanded={open}
        onClick={() => setOpen((wasOpen) => !wasOpen)}
      >
        <Settings2 size={18} aria-hidden />
      </button>
      {open && (
        <div className="profile-popover">
          <div className="profile-head">
            <span className="profile-icon">
              <Settings2 size={20} aria-hidden />
            </span>
            <strong>{accountDisplayName(account)}</strong>
          </div>
          <div className="profile-info">
            <span>
              <Mail size={12} aria-hidden />
              {accountContactLine(account)}
            </span>
            <span>
              <ShieldCheck size={12} aria-hidden />
              {' 账号状态：正常'}
            </span>
            <span>
              <Wifi size={12} aria-hidden />
              {dataStatusLabel}
            </span>
          </div>
          <button
            type="button"
            className="profile-feedback"
            onClick={() => {
              setOpen(false);
              onFeedback();
            }}
          >
            <MessageSquareText size={13} aria-hidden />
            {' 问题反馈'}
          </button>
          <button type="button" className="profile-logout" onClick={onLogout}>
            <LogOut size={13} aria-hidden />
            {' 退出登录'}
          </button>
        </div>
      )}
    </div>
  );
}
