import type { Account } from '../../api/service-types';
import { brandIconPath } from '../../app-constants';
import { ProfileMenu } from './profile-menu';

export interface DashboardHeaderProps {
  account: Account;
  dataStatusLabel: string;
  onFeedback: () => void;
  onLogout: () => void;
}

export function DashboardHeader(props: DashboardHeaderProps) {
  return (
    <header className="app-header">
      <div className="brand-mark">
        <img src={brandIconPath} alt="" />
      </div>
      <div>
        <h1>Kobrel</h1>
        <p>K 线双盲交易训练系统</p>
      </div>
      <div className="header-actions">
        <ProfileMenu {...props} />
      </div>
    </header>
  );
}
